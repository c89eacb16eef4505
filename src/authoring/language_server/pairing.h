// The pairing of the two descriptions of a scenario. With the names `emit`
// writes, in one folder, NAME_linea.txt pairs with NAME_NUMBER-.txt (the
// first such name, in order, when there are several, open in the editor or
// on the disk); `initializationOptions` {"line": PATH, "train": PATH} fixes
// a pair otherwise.
//
// A train description names its line description; a line description's
// partner is looked for among the open documents and the folder's listing.
// The listing is kept, not made again at every keystroke: it is made when
// a document of the folder opens, closes or is saved, and when it names no
// partner for a line description (while typing, at most once a second); it
// is let go when no document of the folder is open.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>

#include "authoring/language_server/open_documents.h"

namespace tratta {

/// A line description and its train description.
struct CoppiaDescrizioni {
  std::filesystem::path linea, treno;
  bool operator<(const CoppiaDescrizioni& o) const {
    return std::tie(linea, treno) < std::tie(o.linea, o.treno);
  }
};

class Pairing {
 public:
  /// From now on `c`'s two files pair with each other, whatever their names.
  void fissa(CoppiaDescrizioni c) { fissa_ = std::move(c); }
  /// True when `p` is a line description (by the fixed pair, or its name).
  bool descrive_linea(const std::filesystem::path& p) const;
  using Orologio = std::chrono::steady_clock;
  /// The pair `p` belongs to; nothing when it has none. A listing that
  /// names no partner is made again: at once when no time is given, else
  /// when it is a second old at `adesso` (the time of a message, so that
  /// keystrokes do not list the folder each).
  std::optional<CoppiaDescrizioni> coppia_di(
      const std::filesystem::path& p, const OpenDocuments& aperti,
      std::optional<Orologio::time_point> adesso = {}) const;
  /// Lists the folder of `p` again: a document of it opened, was saved or
  /// closed (at `adesso`). A folder with no document open is let go.
  void rilista(const std::filesystem::path& p, const OpenDocuments& aperti,
               Orologio::time_point adesso) const;
  /// How many folders' listings are kept.
  std::size_t elenchi() const { return elenchi_.size(); }

 private:
  /// The train descriptions' names in `cartella`, as the disk shows them.
  static std::set<std::string> elenca(const std::filesystem::path& cartella);

  std::optional<CoppiaDescrizioni> fissa_;
  struct Elenco {
    /// The folder's train descriptions (UTF-8 names).
    std::set<std::string> treni;
    Orologio::time_point fatto;
  };
  mutable std::map<std::filesystem::path, Elenco> elenchi_;
};

}  // namespace tratta
