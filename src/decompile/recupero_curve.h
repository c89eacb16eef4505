// The curves of a plan told back from its points, metre by metre as they
// come: each point the plan computed follows from the two before it by one
// curvature, straight or a curve class to either side, and only one of
// them gives back its bits. The stretches found are those the reader
// records for the curve records that draw them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/file_linea.h"
#include "model/planimetria.h"

namespace tratta {

/// A metre of the plan that no curve record can draw.
struct MetroNonTracciabile {
  int64_t metro = 0;
  /// What the file holds there, in words.
  std::string cosa;
};

/// The stretches of a plan, as its points told them.
struct CurveRecuperate {
  /// From metre 2 on, each up to its metre with its turn a metre;
  /// consecutive stretches with the same turn are one.
  std::vector<Planimetria::TrattoPlanimetria> tratti;
  /// Metres of an axis in the file.
  int64_t metri = 0;
  /// The first metre that no curvature explains, after which the points
  /// are followed as the file has them; nothing when every metre was told.
  std::optional<MetroNonTracciabile> non_tracciabile;
};

/// Takes the plan's elements as they are read, metre 0 first.
class RecuperoCurve {
 public:
  /// A plan of the route whose last metre is `ultimo_metro`: metres past it
  /// (a file of another route) are counted, not told.
  explicit RecuperoCurve(int64_t ultimo_metro = INT32_MAX) : ultimo_metro_(ultimo_metro) {}

  /// The elements of the next `n` metres of both axes.
  void metri(const ElementoPlanimetria* x, const ElementoPlanimetria* y, size_t n);
  /// The stretches, once every metre was given.
  CurveRecuperate fine() &&;

 private:
  void metro(const ElementoPlanimetria& x, const ElementoPlanimetria& y);
  /// The first metre not told; the rest is followed all the same.
  void non_tracciabile(std::string cosa);

  CurveRecuperate esito_;
  int64_t ultimo_metro_;
  int64_t m_ = 0;
  /// The last two points, as the file has them.
  CoordinatePlanimetria a_{}, b_{};
  /// True once an empty metre ended the points computed.
  bool finiti_ = false;
};

/// The curvatures that a curve record can give a metre: straight, then each
/// class to the right, then each to the left.
const std::vector<double>& curvature_tracciabili();

/// A curvature in words: "straight", "class 3 to the right".
std::string curvatura_in_parole(double kappa);

}  // namespace tratta
