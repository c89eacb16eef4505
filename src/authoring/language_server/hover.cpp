/*
 * Builds the markdown shown on hover over a description line. punto finds the line and the record
 * it names, and the text gives the record's sentence, its fields and where it places. When the
 * first field is a position and approdo_di gives a landing, segmento_di turns the written metres
 * into a segment. record_nel_percorso then adds that segment's values from the pair's last
 * compiled model in s.compilati.
 */
#include "authoring/language_server/hover.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "authoring/language_server/punto.h"
#include "authoring/language_server/record_line.h"
#include "authoring/language_server/utf16_position.h"
#include "model/file_percorso.h"
#include "model/segmento.h"

namespace tratta {

namespace {

/// A record's fields, each with its unit and range, for a reader.
std::string descrizione_campi(const DefinizioneRecord& r) {
  std::string out;
  for (const CampoRecord& c : r.campi) {
    out += "- `" + std::string(c.nome) + "`";
    if (!c.unita.empty()) out += " (" + std::string(c.unita) + ")";
    if (c.testo) {
      out += ": text";
    } else if (c.minimo != INT32_MIN || c.massimo != INT32_MAX) {
      out += ": " + std::to_string(c.minimo) + " to " + std::to_string(c.massimo);
      if (c.passo) out += ", a multiple of " + std::to_string(c.passo);
    }
    out += " — " + std::string(c.significato) + "\n";
  }
  return out;
}

/// Segment `i`'s record in the route file of `c`'s last compile; empty
/// when the pair did not compile or has no such segment.
std::string record_nel_percorso(const ServerState& s, const CoppiaDescrizioni& c, int64_t i) {
  // Read only from a compile that reached the model (valido), and only for a segment within both
  // ultimo_segmento and the stored vector, so an out-of-range index yields an empty string.
  const auto fatto = s.compilati.find(c);
  if (fatto == s.compilati.end() || !fatto->second.valido || i < 0 ||
      i > fatto->second.modello.ultimo_segmento ||
      static_cast<size_t>(i) >= fatto->second.modello.segmenti.size())
    return {};
  const Segmento& seg = fatto->second.modello.segmenti[static_cast<size_t>(i)];
  std::string out = "\n\nIn the route file, record " + std::to_string(i) + ":";
  for_each_field(kCampiSegmento, [&](const auto& f) {
    // The unary plus promotes a char-sized member to an integer, so to_string prints its number
    // rather than a character.
    out += " " + std::string(f.name) + " " + std::to_string(+(seg.*f.member)) + ";";
  });
  return out;
}

}  // namespace

nlohmann::json hover(const ServerState& s, const nlohmann::json& params) {
  const std::optional<Punto> punto_ = punto(s, params);
  if (!punto_ || !punto_->record) return nullptr;
  const std::string& riga = punto_->riga;
  const DefinizioneRecord& rec = *punto_->record;

  std::string testo = "**" + std::string(rec.nome) + "**: " + std::string(rec.frase) + "\n\n" +
                      descrizione_campi(rec) + "\nPlaces: " + std::string(rec.dove) + ".";
  // Where it lands: the segment its position gives.
  const std::vector<std::string_view> f = campi(riga);
  const bool primo_posizione =
      !rec.campi.empty() && (rec.campi[0].nome == "posizione" || rec.campi[0].nome == "inizio");
  // f[0] is the record name, so f[1] is the first value; it counts only when it parses whole as an
  // integer, so "12a" or an empty field gives no position.
  const std::optional<int64_t> scritto =
      f.size() > 1 && primo_posizione ? numero(f[1]) : std::nullopt;
  const std::optional<Approdo> approdo = approdo_di(rec);
  const int64_t metri = scritto.value_or(0);
  if (scritto && approdo && (metri < 0 || metri > kMetriPercorso)) {
    testo += "\n\nWritten at " + std::to_string(metri) + " m: outside the route (0 to " +
             std::to_string(kMetriPercorso) + " m), it lands on no segment.";
  } else if (scritto && approdo) {
    const int64_t segmento = segmento_di(metri, *approdo);
    testo += "\n\nWritten at " + std::to_string(metri) + " m, it lands on segment " +
             std::to_string(segmento) + ", from " +
             std::to_string(posizione_di_segmento(segmento)) + " m to " +
             std::to_string(posizione_di_segmento(segmento + 1)) + " m: round(" +
             std::to_string(metri) + " / " + std::to_string(kMetriSegmento) +
             (*approdo == Approdo::kEvento ? " + 1" : "") + ").";
    if (std::optional<CoppiaDescrizioni> c = s.coppie.coppia_di(punto_->path, s.documenti))
      testo += record_nel_percorso(s, *c, segmento);
  }
  return {{"contents", {{"kind", "markdown"}, {"value", testo}}},
          {"range", line_range(punto_->n, riga)}};
}

}  // namespace tratta
