#include "authoring/page/view_plan_geometry.h"

#include <algorithm>
#include <cmath>

namespace tratta {

namespace {

constexpr double kAltezzaMinima = 260;
constexpr double kAltezzaMassima = 460;

}  // namespace

std::optional<GeometriaPlanimetria> geometria_planimetria(const PlanimetriaLetta& planimetria) {
  const auto& linee = planimetria.linee();
  if (linee.empty()) return std::nullopt;
  const double x0 = planimetria.x0(), x1 = planimetria.x1(), y0 = planimetria.y0(),
               y1 = planimetria.y1();
  // At least 100 m each way, so that a short or straight route still has
  // a box; the box is as tall as the plan needs, within limits.
  const double w = std::max(100.0, x1 - x0), h = std::max(100.0, y1 - y0);
  GeometriaPlanimetria g;
  VistaPlanimetria& v = g.vista;
  v.altezza = std::clamp(kLarghezzaPlanimetria * h / w, kAltezzaMinima, kAltezzaMassima);
  v.u = std::max(w / kLarghezzaPlanimetria, h / v.altezza) * 1.1;
  v.vx = (x0 + x1) / 2 - kLarghezzaPlanimetria * v.u / 2;
  v.vy = -(y0 + y1) / 2 - v.altezza * v.u / 2;
  g.decimali = v.u < 0.05 ? 3 : v.u < 0.5 ? 2 : 1;
  // A quarter of a pixel: what thinning drops cannot be seen.
  const double tolleranza = v.u / 4;
  g.linee.reserve(linee.size());
  for (const auto& l : linee) g.linee.push_back({dirada(l, tolleranza), l.size()});
  return g;
}

std::optional<GeometriaPlanimetria> geometria_planimetria(const FileLinea& linea) {
  return geometria_planimetria(planimetria_letta(linea, true));
}

std::optional<PuntoPlanimetria> punto_planimetria(const FileLinea& linea, int64_t m) {
  return planimetria_letta(linea, true).punto(m);
}

}  // namespace tratta
