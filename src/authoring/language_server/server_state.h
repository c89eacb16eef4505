// What the language server holds between the editor's messages: where it
// stands in the talk (initialized, shut down, ended), the open documents,
// the pairing of the descriptions, the compiles waiting for the typing to
// pause, what was compiled of each pair and which documents were shown
// diagnostics. The handlers of the methods change it; the features read it.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "authoring/language_server/diagnostics_debounce.h"
#include "authoring/language_server/open_documents.h"
#include "authoring/language_server/pairing.h"
#include "authoring/language_server/partner_reader.h"
#include "model/route_model.h"

namespace tratta {

/// A pair's last compile: the route it made, when the descriptions could
/// be read.
struct Compilato {
  RouteModel modello;
  bool valido = false;
};

struct ServerState {
  /// How long after a change the compile waits for the next one.
  std::chrono::milliseconds ritardo{25};
  PartnerReader leggi_file;
  bool inizializzato = false, spento = false, finito = false;
  OpenDocuments documenti;
  Pairing coppie;
  DiagnosticsDebounce in_attesa;
  std::map<CoppiaDescrizioni, Compilato> compilati;
  /// The documents that were given diagnostics, so that a mend clears them.
  std::set<std::filesystem::path> con_diagnostica;

  bool descrive_linea(const std::filesystem::path& p) const { return coppie.descrive_linea(p); }
  /// The text of `p` as the compile reads it: the editor's buffer in
  /// Windows-1252, or the file's bytes.
  FileLetto testo_di(const std::filesystem::path& p) const;
  /// The lines of `p`'s text, from the buffer or the disk, in UTF-8.
  std::vector<std::string> righe_di(const std::filesystem::path& p) const;
};

}  // namespace tratta
