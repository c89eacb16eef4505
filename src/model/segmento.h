// The segment, the route's unit of 50 m, and where a record written at a
// position lands on the row of segments.
//
// A point event (a signal, a sign, an indicator, a slowdown's marks) lands
// on segment round(p / 50 + 1), one segment on from its position; a value
// that runs along the row (a gradient, a speed, an adhesion) and a code
// abatement start on segment round(p / 50). Rounding is half to even. Each
// landing has a canonical position on the 50 m grid that lands there.
#pragma once

#include <cstdint>
#include <optional>

#include "model/rounding.h"

namespace tratta {

/// Metres of one segment.
inline constexpr int32_t kMetriSegmento = 50;

/// `metri` as segments, unrounded.
inline double in_segmenti(int64_t metri) {
  return static_cast<double>(metri) / kMetriSegmento;
}

/// True when `metri` lies on the grid: a whole number of segments.
constexpr bool sulla_griglia(int64_t metri) { return metri % kMetriSegmento == 0; }

/// The segment a point event written at `posizione` lands on.
inline int64_t segmento_di_evento(int64_t posizione) {
  return static_cast<int64_t>(round_half_even(in_segmenti(posizione) + 1.0));
}

/// The position on the grid from which a point event lands on segment `i`:
/// one segment back.
constexpr int64_t posizione_di_evento(int64_t i) { return (i - 1) * kMetriSegmento; }

/// The segment from which a running value or a code abatement written at
/// `posizione` starts.
inline int64_t segmento_di_tratto(int64_t posizione) {
  return static_cast<int64_t>(round_half_even(in_segmenti(posizione)));
}

/// The last segment of a stretch (a montagna's) that ends at `fine`:
/// round(fine / 50 - 1), the one taken off before rounding (on a half, one
/// taken off after would give the other neighbour).
inline int64_t ultimo_segmento_di_tratto(int64_t fine) {
  return static_cast<int64_t>(round_half_even(in_segmenti(fine) - 1.0));
}

/// The segment of a station's mark (`j` = 0) or of its approach mark `j`
/// (1 to 4) when the station ends at `fine`: round(fine / 50 - 1 - j), when
/// that lies past segment 1 before rounding; nothing otherwise.
inline std::optional<int64_t> segmento_di_marca_stazione(int64_t fine, int64_t j) {
  const double x = in_segmenti(fine) - 1.0 - static_cast<double>(j);
  if (!(x > 1)) return std::nullopt;
  return static_cast<int64_t>(round_half_even(x));
}

/// The position on the grid of segment `i`'s start.
constexpr int64_t posizione_di_segmento(int64_t i) { return i * kMetriSegmento; }

/// How a record written at a position lands on the row: as a point event,
/// one segment on (round(p / 50 + 1)), or as a running value or a code
/// abatement, on the segment where it starts (round(p / 50)).
enum class Approdo : uint8_t { kEvento, kTratto };

/// The segment a record written at `posizione` lands on, as `approdo` says.
inline int64_t segmento_di(int64_t posizione, Approdo approdo) {
  return approdo == Approdo::kEvento ? segmento_di_evento(posizione)
                                     : segmento_di_tratto(posizione);
}

}  // namespace tratta
