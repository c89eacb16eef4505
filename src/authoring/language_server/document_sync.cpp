/*
 * Handles the document notifications. Open and change store the editor's text and schedule the
 * pair's compile: at once for open, after the server's delay for change. Save relists the pairing
 * and schedules at once. Close drops the text and clears its diagnostics, then recompiles the pair
 * from the disk if its partner is open, or forgets the pair when neither side is open.
 */
#include "authoring/language_server/document_sync.h"

#include <filesystem>
#include <optional>
#include <string>

#include "authoring/language_server/diagnostics.h"
#include "authoring/language_server/file_uri.h"

namespace tratta {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> documento(const MethodCall& call) {
  return path_from_uri(call.params.at("textDocument").at("uri").get<std::string>());
}

/// Takes the document's new text; `aperto`: at its opening (compiled at
/// once), else at a change (compiled once the typing pauses).
void testo_nuovo(MethodCall& call, const fs::path& p, std::string testo, bool aperto) {
  ServerState& s = call.stato;
  s.documenti.metti(p, std::move(testo));
  // Only opening relists the pairs of `p`; a change keeps the pairing it had.
  if (aperto) s.coppie.rilista(p, s.documenti, call.adesso);
  // A document that belongs to no pair is stored, but nothing is compiled.
  if (std::optional<CoppiaDescrizioni> c = s.coppie.coppia_di(p, s.documenti, call.adesso))
    s.in_attesa.rimanda(*c, aperto ? call.adesso : call.adesso + s.ritardo);
}

}  // namespace

nlohmann::json did_open(MethodCall& call) {
  const std::optional<fs::path> p = documento(call);
  if (!p) return nullptr;
  testo_nuovo(call, *p, call.params["textDocument"].at("text").get<std::string>(), true);
  return nullptr;
}

nlohmann::json did_change(MethodCall& call) {
  const std::optional<fs::path> p = documento(call);
  if (!p) return nullptr;
  const nlohmann::json& cambi = call.params.at("contentChanges");
  // An empty or non-array list of changes is ignored.
  if (!cambi.is_array() || cambi.empty()) return nullptr;
  // Only the last change is used, its text taken as the whole document.
  testo_nuovo(call, *p, cambi.back().at("text").get<std::string>(), false);
  return nullptr;
}

nlohmann::json did_save(MethodCall& call) {
  const std::optional<fs::path> p = documento(call);
  if (!p) return nullptr;
  ServerState& s = call.stato;
  s.coppie.rilista(*p, s.documenti, call.adesso);
  if (std::optional<CoppiaDescrizioni> c = s.coppie.coppia_di(*p, s.documenti, call.adesso))
    s.in_attesa.rimanda(*c, call.adesso);
  return nullptr;
}

nlohmann::json did_close(MethodCall& call) {
  const std::optional<fs::path> p = documento(call);
  if (!p) return nullptr;
  ServerState& s = call.stato;
  s.documenti.chiudi(*p);
  // The closed file's diagnostics go before the pair is looked up again.
  clear_diagnostics(s, *p, call.uscita);
  s.coppie.rilista(*p, s.documenti, call.adesso);
  const std::optional<CoppiaDescrizioni> c = s.coppie.coppia_di(*p, s.documenti, call.adesso);
  if (!c) return nullptr;
  if (s.documenti.aperto(c->linea) || s.documenti.aperto(c->treno)) {
    // Its partner, open, now reads it from the disk.
    s.in_attesa.rimanda(*c, call.adesso);
    return nullptr;
  }
  // Neither is open: nothing of the pair is kept.
  clear_diagnostics(s, c->linea, call.uscita);
  clear_diagnostics(s, c->treno, call.uscita);
  // Neither a pending compile nor a stored result is left for the pair.
  s.in_attesa.togli(*c);
  s.compilati.erase(*c);
  return nullptr;
}

}  // namespace tratta
