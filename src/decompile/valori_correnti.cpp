// The values that run along the row told back from the segments: the
// gradient, the speed and the adhesion.
//
// The reader fills a value from the segment its record names up to the
// segment before the next record's, and its end step up to the third
// segment from the row's end, one segment at least; a record whose
// segment the filling has passed fills one segment more. So one record
// where the value changes says the row up to there, and the last segments,
// which only those extra fills reach, take records stacked at the last
// position a record may have.
#include "decompile/recupero.h"
#include "model/segmento.h"

namespace tratta {

namespace {

struct ValoreDellaRiga {
  TipoRecord tipo;
  uint8_t Segmento::*campo;
  /// The byte the value runs with before its first record.
  uint8_t iniziale;
  /// The value a record writes for a segment's byte.
  int64_t (*valore)(uint8_t byte);
};

constexpr ValoreDellaRiga kPendenza{TipoRecord::kPendenza, &Segmento::pendenza_seg, 100,
                                    [](uint8_t b) { return int64_t{b} - 100; }};
constexpr ValoreDellaRiga kVelocita{TipoRecord::kVelocita, &Segmento::vel_limite, 0,
                                    [](uint8_t b) { return int64_t{b} * 5; }};
constexpr ValoreDellaRiga kAderenza{TipoRecord::kAderenza, &Segmento::aderenza_seg, 0,
                                    [](uint8_t b) { return int64_t{b}; }};

void recupera(const std::vector<Segmento>& row, const ValoreDellaRiga& v, bool da_zero,
              std::vector<RecordDescrizione>& out) {
  const int64_t ultimo = static_cast<int64_t>(row.size()) - 1;
  auto byte = [&](int64_t k) { return row[static_cast<size_t>(k)].*v.campo; };
  auto record = [&](int64_t k, uint8_t b) {
    out.push_back({v.tipo, {posizione_di_segmento(k), v.valore(b)}});
  };
  // The end step fills up to segment ultimo - 3 at least; the segments
  // after the last byte that is not 0 keep 0.
  int64_t fino = ultimo - 3;
  for (int64_t k = ultimo; k > fino; --k) {
    if (byte(k) != 0) {
      fino = k;
      break;
    }
  }
  const int64_t ultima_posa = ultimo - 2;
  size_t cambi = 0;
  for (int64_t k = 1; k <= fino; ++k) cambi += byte(k) != byte(k - 1);
  out.reserve(out.size() + cambi + 4);
  uint8_t corrente = v.iniziale;
  for (int64_t k = 0; k <= std::min(fino, ultima_posa - 1); ++k) {
    if (byte(k) != corrente || (k == 0 && da_zero)) record(k, byte(k));
    corrente = byte(k);
  }
  // Past it, one record at the last position for each segment more: each
  // fills one segment with the value before it.
  for (int64_t k = ultima_posa; k <= fino; ++k) record(ultima_posa, byte(k));
}

}  // namespace

void recupera_valori_correnti(const std::vector<Segmento>& segmenti, RecordRecuperati& r) {
  if (segmenti.size() < 4) return;
  recupera(segmenti, kPendenza, false, r.linea);
  // The train's speed and adhesion start at 0, as authors write them.
  recupera(segmenti, kAderenza, true, r.treno);
  recupera(segmenti, kVelocita, true, r.treno);
}

}  // namespace tratta
