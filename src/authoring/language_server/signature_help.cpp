/*
 * Answers signatureHelp by finding the record of the pointed line and counting the commas before
 * the cursor to mark which of its fields is being written.
 */
#include "authoring/language_server/signature_help.h"

#include <algorithm>
#include <optional>
#include <string>

#include "authoring/language_server/punto.h"
#include "authoring/language_server/record_line.h"
#include "authoring/language_server/utf16_position.h"

namespace tratta {

nlohmann::json signature_help(const ServerState& s, const nlohmann::json& params) {
  const std::optional<Punto> punto_ = punto(s, params);
  if (!punto_ || !punto_->record || punto_->record->campi.empty()) return nullptr;
  const std::string& riga = punto_->riga;
  const DefinizioneRecord& rec = *punto_->record;
  const std::string prima =
      riga.substr(0, byte_offset(riga, position_number(params.at("position").at("character"))));
  const int virgole = static_cast<int>(std::count(prima.begin(), prima.end(), ','));
  if (virgole == 0) return nullptr;
  nlohmann::json parametri = nlohmann::json::array();
  for (const CampoRecord& c : rec.campi) {
    std::string doc(c.significato);
    // When a unit is given, it comes before the meaning, joined by "; ".
    if (!c.unita.empty()) doc = std::string(c.unita) + "; " + doc;
    parametri.push_back({{"label", std::string(c.nome)}, {"documentation", doc}});
  }
  // Commas past the last field keep the last field active: with three fields and five commas
  // before the cursor, activeParameter is min(4, 2) = 2.
  return {{"signatures", {{{"label", firma_record(rec)}, {"parameters", parametri}}}},
          {"activeSignature", 0},
          {"activeParameter", std::min(virgole - 1, static_cast<int>(rec.campi.size()) - 1)}};
}

}  // namespace tratta
