/*
 * Builds the diagnostics of a line and train description pair. It first reports any character of
 * the editor's text that Windows-1252 cannot hold. Otherwise it compiles the pair in memory and
 * turns the diagnostic, the fatal error and the warnings into protocol diagnostics on the file and
 * line they name. Results are gathered per file and then published; `con_diagnostica` records
 * which files were last shown something, so a file whose list has emptied gets one empty
 * publication that clears it. diagnostics_due runs this for the pairs the debounce finds due.
 */
#include "authoring/language_server/diagnostics.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "authoring/outcome/esito_comando.h"
#include "authoring/language_server/file_uri.h"
#include "authoring/language_server/json_rpc.h"
#include "authoring/language_server/utf16_position.h"
#include "compile/file_descriptions.h"
#include "compile/memorizza_percorso.h"
#include "model/file_names.h"
#include "model/windows1252.h"
#include "platform/platform.h"

namespace tratta {

namespace fs = std::filesystem;

namespace {

// The protocol's severities.
constexpr int kSeverityError = 1;
constexpr int kSeverityWarning = 2;

Json published(const fs::path& file, Json list) {
  return notification("textDocument/publishDiagnostics",
                      {{"uri", uri_from_path(file)}, {"diagnostics", std::move(list)}});
}

}  // namespace

std::vector<Json> diagnostics(ServerState& s, const CoppiaDescrizioni& c) {
  const FileLetto linea_letta = s.testo_di(c.linea), treno_letto = s.testo_di(c.treno);
  const std::optional<std::string>& linea = linea_letta.byte;
  const std::optional<std::string>& treno = treno_letto.byte;
  // Both files start with an empty list, so each is considered for publication even when nothing
  // is found.
  std::map<fs::path, Json> trovate = {{c.linea, Json::array()}, {c.treno, Json::array()}};
  const std::vector<std::string> righe_linea = s.righe_di(c.linea),
                                 righe_treno = s.righe_di(c.treno);
  // The reader's messages quote the descriptions' Windows-1252 bytes.
  auto aggiungi = [&](const fs::path& file, int riga, int gravita, std::optional<int> codice,
                      const std::string& testo, bool utf8 = false) {
    // Any file that is not the train description goes to the line description, so a diagnostic
    // naming another file still lands on one of the pair.
    const fs::path dove = file == c.treno ? c.treno : c.linea;
    const std::vector<std::string>& r = dove == c.treno ? righe_treno : righe_linea;
    const int n = std::clamp(riga - 1, 0, std::max(0, static_cast<int>(r.size()) - 1));
    Json d = {{"range", line_range(n, r.empty() ? std::string_view()
                                                : std::string_view(r[static_cast<size_t>(n)]))},
              {"severity", gravita},
              {"source", "tratta_valle3"},
              {"message", utf8 ? testo : decode_windows1252(testo)}};
    if (codice) d["code"] = *codice;
    trovate[dove].push_back(std::move(d));
  };

  // A character of the editor's text that Windows-1252 lacks: the file
  // could not hold it; said at its line, as compile --encoding utf-8 does.
  bool non_convertibile = false;
  for (const fs::path& p : {c.linea, c.treno}) {
    const std::string* t = s.documenti.testo(p);
    if (!t) continue;
    if (const auto dove = first_unencodable(*t)) {
      // The line is one plus the count of newlines before the offending byte offset.
      const int riga = 1 + static_cast<int>(std::count(
                               t->begin(), t->begin() + static_cast<std::ptrdiff_t>(dove->first),
                               '\n'));
      aggiungi(p, riga, kSeverityError, std::nullopt,
               "'" + t->substr(dove->first, dove->second) +
                   "' has no Windows-1252 form: the description cannot hold it",
               true);
      non_convertibile = true;
    }
  }

  Compilato& fatto = s.compilati[c];
  // The pair's previous compile is reset first, so an unencodable text or a missing file leaves it
  // not valid.
  fatto = Compilato{};
  if (non_convertibile) {
    // Nothing compiled until the text can be saved as a description.
  } else if (!linea) {
    aggiungi(c.treno, 1, kSeverityError, std::nullopt,
             linea_letta.guasto.empty()
                 ? "its line description '" + platform::path_to_utf8(c.linea) + "' is not there"
                 : linea_letta.guasto,
             true);
  } else if (!treno) {
    aggiungi(c.linea, 1, kSeverityError, std::nullopt,
             treno_letto.guasto.empty()
                 ? "its train description '" + platform::path_to_utf8(c.treno) + "' is not there"
                 : treno_letto.guasto,
             true);
  } else {
    fatto.modello.nomi = nomi_predefiniti();
    MemoryDescriptions descrizioni(c.linea, *linea, c.treno, *treno);
    EsitoCompilazione esito;
    memorizza_percorso(fatto.modello, true, descrizioni, esito);
    // Set once memorizza_percorso returns, even when it reported an error.
    fatto.valido = true;
    const Diagnosi& d = esito.diagnosi;
    if (d.codice_errore != 0) {
      // The diagnostic's text as compile tells it, its mend included.
      EsitoComando e;
      riporta_diagnosi(d, e);
      // The finishing pass names a position and no record: the line
      // description's first line stands for the route.
      aggiungi(d.file.empty() ? c.linea : d.file, d.file.empty() ? 1 : d.riga, kSeverityError,
               d.codice_errore, testo_diagnosi(e));
    }
    if (esito.errore_fatale != 0) {
      EsitoComando e;
      e.fatale = esito.errore_fatale;
      // A fatal error goes on the line description's first line, beside any diagnostic.
      aggiungi(c.linea, 1, kSeverityError, esito.errore_fatale, testo_fatale(e));
    }
    for (const Avvertenza& a : esito.avvertenze)
      aggiungi(a.file, a.riga, kSeverityWarning, std::nullopt, a.messaggio);
  }
  std::vector<Json> uscita;
  for (auto& [file, lista] : trovate) {
    // A file with nothing to say, never shown diagnostics and not open is skipped: no notification
    // is sent for it.
    if (lista.empty() && !s.con_diagnostica.count(file) && !s.documenti.aperto(file)) continue;
    // An emptied list is still published once, clearing what the editor shows, and the file leaves
    // `con_diagnostica`.
    if (lista.empty()) {
      s.con_diagnostica.erase(file);
    } else {
      s.con_diagnostica.insert(file);
    }
    uscita.push_back(published(file, std::move(lista)));
  }
  return uscita;
}

std::vector<Json> diagnostics_due(ServerState& s, std::chrono::steady_clock::time_point adesso) {
  std::vector<Json> uscita;
  for (const CoppiaDescrizioni& c : s.in_attesa.dovuti(adesso)) {
    try {
      std::vector<Json> d = diagnostics(s, c);
      uscita.insert(uscita.end(), d.begin(), d.end());
    } catch (const std::exception& e) {
      // No memory for this pair's compile: said, and the others go on.
      s.compilati.erase(c);
      uscita.push_back(log_message("the compile of '" + platform::path_to_utf8(c.linea) +
                                   "' with '" + platform::path_to_utf8(c.treno) +
                                   "' failed: " + e.what()));
    }
  }
  return uscita;
}

void clear_diagnostics(ServerState& s, const fs::path& file, std::vector<Json>& uscita) {
  // erase returns how many it removed, so only a file that was shown diagnostics gets the empty
  // notification.
  if (s.con_diagnostica.erase(file)) uscita.push_back(published(file, Json::array()));
}

}  // namespace tratta
