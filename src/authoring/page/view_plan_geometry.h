// The plan's geometry on the route page: the box it is drawn in, the
// mapping of the plan's units onto the box's pixels, and the plan thinned
// to what the box can show.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "authoring/inspect/piano_letto.h"
#include "authoring/inspect/plan_thinning.h"
#include "model/file_linea.h"

namespace tratta {

/// The width of the plan's box on the page, in pixels; its height is what
/// the plan needs, within limits. Text and marks on the plan are sized
/// from these pixels.
constexpr double kLarghezzaPlanimetria = 1160;

/// The plan's mapping onto the page: plan units per pixel, the box's
/// corner and the box's height in pixels. y grows to the north on the plan
/// and downwards on the page; the drawing itself is in plan units, y turned
/// over.
struct VistaPlanimetria {
  double u, vx, vy, altezza;
  double px(double x) const { return (x - vx) / u; }
  double py(double y) const { return (-y - vy) / u; }
};

/// A line of the plan as drawn.
struct LineaDisegnata {
  std::vector<PuntoPlanimetria> punti;  ///< the points kept, the first and last among them
  size_t punti_linea = 0;         ///< the line's points before thinning
};

struct GeometriaPlanimetria {
  VistaPlanimetria vista;
  int decimali;  ///< decimals of the coordinates drawn: they still place a fraction of a pixel
  std::vector<LineaDisegnata> linee;
};

/// None when the plan, gathered with its lines, holds no point.
std::optional<GeometriaPlanimetria> geometria_planimetria(const PlanimetriaLetta& planimetria);
/// The same of a line file decoded whole.
std::optional<GeometriaPlanimetria> geometria_planimetria(const FileLinea& linea);

/// The plan's point at metre `m`: none outside the plan, at an empty metre
/// or where a value is not a finite number.
std::optional<PuntoPlanimetria> punto_planimetria(const FileLinea& linea, int64_t m);

}  // namespace tratta
