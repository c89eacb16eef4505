// The plan as the listing and the route page take it from the line file,
// metre by metre as the file is read: how long it is, its elements by tag,
// the extent of its points and, for the page, its lines of points. Nothing
// else of the file is held, so that the listing's memory does not grow
// with the route.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "authoring/inspect/plan_thinning.h"
#include "decompile/scenario_compilato.h"
#include "model/file_linea.h"

namespace tratta {

class PlanimetriaLetta {
 public:
  /// A plan gathered with its lines of points (`con_linee`) or only counted;
  /// `metri_attesi` is room to keep for the points, as the file's size
  /// tells it.
  explicit PlanimetriaLetta(bool con_linee, size_t metri_attesi = 0)
      : con_linee_(con_linee), metri_attesi_(metri_attesi) {}

  /// The elements of the next `n` metres of axis 0 (`x`) and of axis 1 (`y`).
  void metri(const ElementoPlanimetria* x, const ElementoPlanimetria* y, size_t n);

  /// The last metre of the plan: one less than the metres of an axis.
  int64_t metri_totali() const { return letti_ - 1; }
  /// Elements of both axes that carry `tag`.
  size_t conta(TagPlanimetria tag) const { return per_tag_[static_cast<size_t>(tag)]; }
  /// The last metre whose point is drawn: both coordinates present and finite.
  const std::optional<PuntoPlanimetria>& ultimo() const { return ultimo_; }
  /// The smallest and largest coordinates of the points drawn (infinite
  /// when there is none).
  double x0() const { return x0_; }
  double x1() const { return x1_; }
  double y0() const { return y0_; }
  double y1() const { return y1_; }

  /// The points as lines, each a run of consecutive metres whose two
  /// coordinates are both present and finite: empty metres (the last two of
  /// every plan) and damaged values break the line. Only when gathered
  /// with its lines.
  const std::vector<LineaPlanimetria>& linee() const { return linee_; }
  /// The point at metre `m`: none outside the plan, at an empty metre or
  /// where a value is not a finite number. Only when gathered with its lines.
  std::optional<PuntoPlanimetria> punto(int64_t m) const;

 private:
  bool con_linee_;
  size_t metri_attesi_;
  int64_t letti_ = 0;
  std::array<size_t, 6> per_tag_{};  // indexed by the tag's value
  bool in_linea_ = false;
  std::optional<PuntoPlanimetria> ultimo_;
  double x0_ = INFINITY, x1_ = -INFINITY, y0_ = INFINITY, y1_ = -INFINITY;
  std::vector<LineaPlanimetria> linee_;
};

/// The plan of a line file decoded whole.
PlanimetriaLetta planimetria_letta(const FileLinea& linea, bool con_linee);

/// The line file's reader for leggi_scenario_compilato that gathers its
/// plan into `planimetria` as it is read, a piece at a time (with its lines of
/// points when `con_linee`); `planimetria` stays empty when the folder holds no
/// line file.
LetturaLinea leggi_planimetria(std::optional<PlanimetriaLetta>& planimetria, bool con_linee);

}  // namespace tratta
