/*
 * Builds the documentSymbol answer by walking the document's lines in order and giving at most one
 * symbol per line. A line whose start, as spoglia gives it, begins with "[" and is longer than two
 * characters becomes a namespace symbol named by that text. Any other line matched to one of the
 * description's records is named from its fields, with " at F m" added when a second field F
 * exists. A symbol's range and selectionRange are the same whole-line range.
 */
#include "authoring/language_server/outline.h"

#include <optional>
#include <string>
#include <vector>

#include "authoring/language_server/file_uri.h"
#include "authoring/language_server/record_line.h"
#include "authoring/language_server/utf16_position.h"

namespace tratta {

namespace {

// The protocol's kinds of symbol.
constexpr int kSymbolNamespace = 3;
constexpr int kSymbolConstant = 14;
constexpr int kSymbolString = 15;
constexpr int kSymbolNumber = 16;
constexpr int kSymbolEvent = 24;

}  // namespace

nlohmann::json outline(const ServerState& s, const nlohmann::json& params) {
  const std::optional<std::filesystem::path> p =
      path_from_uri(params.at("textDocument").at("uri").get<std::string>());
  nlohmann::json out = nlohmann::json::array();
  // A URI that gives no path answers with an empty array, not an error.
  if (!p) return out;
  const std::vector<std::string> r = s.righe_di(*p);
  const auto records = record_della_descrizione(s.descrive_linea(*p));
  for (size_t i = 0; i < r.size(); ++i) {
    const std::string& riga = r[i];
    const std::string_view inizio = spoglia(riga);
    std::string nome;
    int tipo = 0;
    if (inizio.starts_with("[") && inizio.size() > 2) {
      nome = std::string(inizio);
      tipo = kSymbolNamespace;
    } else if (const DefinizioneRecord* rec = record_della_riga(riga, records)) {
      const std::vector<std::string_view> f = campi(riga);
      const std::string dove = f.size() > 1 ? " at " + std::string(f[1]) + " m" : "";
      switch (rec->tipo) {
        case TipoRecord::kStazione:
          // A station uses its last field as its name only when it has more than 17 fields, and is
          // otherwise called "stazione".
          nome = f.size() > 17 ? std::string(f.back()) + dove : "stazione" + dove;
          tipo = kSymbolEvent;
          break;
        case TipoRecord::kSegnale:
          nome = "segnale" + dove;
          tipo = kSymbolConstant;
          break;
        case TipoRecord::kCartelloIndicatore:
          nome = (f.size() > 2 ? std::string(f[2]) : std::string("cartello")) + dove;
          tipo = kSymbolString;
          break;
        case TipoRecord::kRallentamento:
          nome = "rallentamento" + dove;
          tipo = kSymbolNumber;
          break;
        default: break;
      }
    }
    // Zero is no protocol kind, so it marks lines with no symbol: those that match no record, or a
    // record of another kind.
    if (tipo == 0) continue;
    const nlohmann::json dove = line_range(static_cast<int>(i), riga);
    out.push_back({{"name", nome}, {"kind", tipo}, {"range", dove}, {"selectionRange", dove}});
  }
  return out;
}

}  // namespace tratta
