// The plan thinned to what a page can draw: a route of a million metres
// has a million points, of which a screen shows a few thousand. Points are
// dropped where the track runs so straight that the line through the points
// kept stays within a tolerance of every point dropped (Douglas-Peucker), so
// the shape of every curve larger than the tolerance survives.
#pragma once

#include <cstdint>
#include <vector>

#include "model/file_linea.h"

namespace tratta {

/// A point of the plan: the metre it stands for and its two coordinates.
struct PuntoPlanimetria {
  int64_t metro = 0;
  double x = 0.0, y = 0.0;
};

/// A line of the plan as held: its first metre and the two coordinates of
/// each metre from there, side by side (two thirds of the room of its
/// points one by one).
class LineaPlanimetria {
 public:
  explicit LineaPlanimetria(int64_t primo = 0) : primo_(primo) {}
  /// Room for `punti` points, its pages given at once.
  void riserva(size_t punti);
  void aggiungi(double x, double y) { xy_.push_back(x), xy_.push_back(y); }
  size_t size() const { return xy_.size() / 2; }
  PuntoPlanimetria operator[](size_t i) const {
    return {primo_ + static_cast<int64_t>(i), xy_[2 * i], xy_[2 * i + 1]};
  }
  PuntoPlanimetria front() const { return (*this)[0]; }

 private:
  int64_t primo_;
  std::vector<double> xy_;
};

/// The points of the plan, as lines: each a run of consecutive metres
/// whose two coordinates are both present and finite. Empty metres (the
/// last two of every plan) and damaged values break the line.
std::vector<std::vector<PuntoPlanimetria>> linee_planimetria(const FileLinea& linea);

/// The points of `linea` to keep so that no point dropped lies farther than
/// `tolleranza` from the line through the points kept; the first and the
/// last point are always kept.
std::vector<PuntoPlanimetria> dirada(const std::vector<PuntoPlanimetria>& linea, double tolleranza);
std::vector<PuntoPlanimetria> dirada(const LineaPlanimetria& linea, double tolleranza);

}  // namespace tratta
