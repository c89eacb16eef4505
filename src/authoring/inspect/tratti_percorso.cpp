/*
 * Turns per-segment fields into runs, one pass over the segments for each field. A run opens where
 * the value changes and is stretched to the end of every segment that continues it. For montagna
 * only the runs of nonzero class are kept. For example, limits 10, 10, 12 give [0, 100) at 10 and
 * [100, 150) at 12.
 */
#include "authoring/inspect/tratti_percorso.h"

#include "model/segmento.h"

namespace tratta {

namespace {

/// Runs of equal values of `campo` over the segments.
template <typename Campo>
std::vector<Tratto> tratti(const std::vector<Segmento>& segmenti, Campo campo) {
  std::vector<Tratto> out;
  for (size_t i = 0; i < segmenti.size(); ++i) {
    // `campo` is a pointer to a uint8_t member of Segmento, so one template serves all four
    // fields.
    const uint8_t v = segmenti[i].*campo;
    const int64_t da = posizione_di_segmento(static_cast<int64_t>(i));
    // A new run starts empty (a equals da) and is extended on the next line.
    if (out.empty() || out.back().valore != v) out.push_back({da, da, v, 0});
    out.back().a = da + kMetriSegmento;
    // The bool adds one for each montagna marker segment inside the run.
    out.back().marcatori += segmenti[i].tipo == kMarcaMontagna;
  }
  return out;
}

}  // namespace

TrattiPercorso tratti_percorso(const std::vector<Segmento>& segmenti) {
  TrattiPercorso t;
  t.velocita = tratti(segmenti, &Segmento::vel_limite);
  t.pendenza = tratti(segmenti, &Segmento::pendenza_seg);
  t.aderenza = tratti(segmenti, &Segmento::aderenza_seg);
  // Zero-class runs are dropped only after the runs are formed, so neighbouring nonzero runs of
  // different class stay apart.
  for (const Tratto& m : tratti(segmenti, &Segmento::classe_montagna))
    if (m.valore != 0) t.montagna.push_back(m);
  return t;
}

}  // namespace tratta
