// The documents open in the editor: each one's text as the editor holds it
// (UTF-8), kept from its opening to its closing, every change replacing it
// whole.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace tratta {

class OpenDocuments {
 public:
  /// Its text, from now on `testo`: at its opening and at each change.
  void metti(const std::filesystem::path& p, std::string testo) { testi_[p] = std::move(testo); }
  void chiudi(const std::filesystem::path& p) { testi_.erase(p); }
  bool aperto(const std::filesystem::path& p) const { return testi_.count(p) != 0; }
  /// Its text; nullptr when it is not open.
  const std::string* testo(const std::filesystem::path& p) const {
    const auto d = testi_.find(p);
    return d == testi_.end() ? nullptr : &d->second;
  }
  /// True when a document of folder `cartella` is open.
  bool aperti_in(const std::filesystem::path& cartella) const {
    for (const auto& [p, t] : testi_)
      if (p.parent_path() == cartella) return true;
    return false;
  }
  const std::map<std::filesystem::path, std::string>& tutti() const { return testi_; }

 private:
  std::map<std::filesystem::path, std::string> testi_;
};

}  // namespace tratta
