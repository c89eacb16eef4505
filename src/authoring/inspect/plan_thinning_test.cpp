/*
 * Checks the thinning in three ways. First, the kept points must equal, metre for metre, those of
 * a plain Douglas-Peucker that looks at every point between two kept ones. Second, on straights,
 * curves and a hairpin, every point must lie within the tolerance of the kept line, with both ends
 * kept, metres rising and a cap on the count. Third, linee_planimetria must split a plan at empty
 * and non-finite values. The helpers build tracks (binario), measure a point's distance from a
 * polyline (distanza) and compute the reference set of kept points (tenuti_guardando_tutti).
 */
#include "authoring/inspect/plan_thinning.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tratta {

namespace {

/// Distance of `p` from the line through `kept`.
double distanza(const PuntoPlanimetria& p, const std::vector<PuntoPlanimetria>& kept) {
  // Starting at infinity, a `kept` of fewer than two points gives infinity, which fails any
  // tolerance check.
  double migliore = INFINITY;
  for (size_t i = 0; i + 1 < kept.size(); ++i) {
    const PuntoPlanimetria& a = kept[i];
    const PuntoPlanimetria& b = kept[i + 1];
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    // The projection is clamped to [0, 1] so the nearest point lies on the stretch, not its
    // extension. A stretch of zero length (two equal points) is measured from `a`.
    const double t =
        l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
    migliore = std::min(migliore, std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y));
  }
  return migliore;
}

/// A track that runs straight, turns through a curve and runs straight
/// again, one point per metre, the way the plan is computed.
std::vector<PuntoPlanimetria> binario(double kappa, int64_t curva_da, int64_t curva_a,
                                      int64_t metri) {
  // Metres 0 and 1 fix the start at the origin, heading along +y, one metre apart.
  std::vector<PuntoPlanimetria> out = {{0, 0, 0}, {1, 0, 1}};
  for (int64_t m = 2; m <= metri; ++m) {
    const PuntoPlanimetria& p1 = out[static_cast<size_t>(m - 1)];
    const PuntoPlanimetria& p2 = out[static_cast<size_t>(m - 2)];
    const double d0 = p1.x - p2.x, d1 = p1.y - p2.y;
    // Each metre repeats the previous step (d0, d1) and adds k times that step turned a right
    // angle clockwise. So within (curva_da, curva_a] the track turns about kappa radians a metre,
    // a curve of radius near 1/kappa: 0.001 gives about 1000 m.
    const double k = m > curva_da && m <= curva_a ? kappa : 0.0;
    out.push_back({m, p1.x + d0 + k * d1, p1.y + d1 - k * d0});
  }
  return out;
}

/// The points that looking at every point between two kept ones keeps:
/// the farthest first (the first of equal distances), while farther than
/// the tolerance.
std::vector<int64_t> tenuti_guardando_tutti(const std::vector<PuntoPlanimetria>& l,
                                            double tolleranza) {
  // The same formula, step for step, as the distance the thinning uses, so both round alike and
  // the kept sets can be compared exactly.
  auto d2 = [](const PuntoPlanimetria& p, const PuntoPlanimetria& a, const PuntoPlanimetria& b) {
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    double t = 0.0;
    if (l2 > 0.0) {
      t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2;
      t = t < 0.0 ? 0.0 : t > 1.0 ? 1.0 : t;
    }
    const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return ex * ex + ey * ey;
  };
  std::vector<char> tenuto(l.size(), 0);
  tenuto.front() = tenuto.back() = 1;
  // Each stretch is decided by its own points alone, so the order in which the stack is taken does
  // not change what is kept.
  std::vector<std::pair<size_t, size_t>> pila = {{0, l.size() - 1}};
  while (!pila.empty()) {
    const auto [a, b] = pila.back();
    pila.pop_back();
    double massimo = -1;
    size_t lontano = a;
    for (size_t i = a + 1; i < b; ++i)
      if (const double d = d2(l[i], l[a], l[b]); d > massimo) massimo = d, lontano = i;
    if (massimo > tolleranza * tolleranza) {
      tenuto[lontano] = 1;
      pila.push_back({a, lontano});
      pila.push_back({lontano, b});
    }
  }
  std::vector<int64_t> out;
  for (size_t i = 0; i < l.size(); ++i)
    if (tenuto[i]) out.push_back(l[i].metro);
  return out;
}

}  // namespace

// Thinning passes over the blocks of points that cannot hold the farthest
// point; what it keeps is what looking at every point keeps, ties and all.
TEST(PlanThinning, KeepsWhatLookingAtEveryPointKeeps) {
  std::vector<PuntoPlanimetria> zigzag;
  for (int64_t m = 0; m < 5000; ++m)
    zigzag.push_back({m, static_cast<double>(m), (m / 700) % 2 ? 700.0 - m % 700 : m % 700 * 1.0});
  std::vector<PuntoPlanimetria> lontano = binario(0.0004, 1000, 60000, 90000);
  // Moved hundreds of kilometres from the origin, so that coordinates are large and the rounding
  // of distances matters.
  for (PuntoPlanimetria& p : lontano) p.x += 4e5, p.y -= 7e5;
  const struct {
    const char* caso;
    std::vector<PuntoPlanimetria> linea;
    double tolleranza;
  } casi[] = {
      {"a straight, every distance nought", binario(0, 0, 0, 20000), 0.5},
      {"a symmetric curve, equal distances either side", binario(0.001, 5000, 5600, 10000), 0.5},
      {"a curve, tolerance as a long route's page has it", binario(0.001, 5000, 5600, 10000), 50},
      {"a hairpin", binario(0.003, 3000, 4048, 6000), 1.0},
      {"points that are not a track", zigzag, 3.0},
      {"a long spiral far from the origin", lontano, 0.25},
      {"a long spiral, a tolerance below the rounding", lontano, 1e-9},
      {"a line shorter than a block", binario(0.01, 10, 50, 60), 0.01},
  };
  for (const auto& k : casi) {
    SCOPED_TRACE(k.caso);
    std::vector<int64_t> tenuti;
    for (const PuntoPlanimetria& p : dirada(k.linea, k.tolleranza)) tenuti.push_back(p.metro);
    // Exact equality of the metre lists: a skipped block that held the farthest point, or a tie
    // broken differently, shows up here.
    EXPECT_EQ(tenuti, tenuti_guardando_tutti(k.linea, k.tolleranza));
  }
}

TEST(PlanThinning, KeepsEveryCurveWithinTheTolerance) {
  const struct {
    const char* caso;
    std::vector<PuntoPlanimetria> linea;
    double tolleranza;
    size_t al_piu;  // points kept at most
  } casi[] = {
      {"a straight", binario(0, 0, 0, 20000), 0.5, 2},
      {"a curve of radius 1000 m", binario(0.001, 5000, 5600, 10000), 0.5, 40},
      {"a curve of radius 1000 m, coarse", binario(0.001, 5000, 5600, 10000), 50, 6},
      // Out and back: the two ends meet, the far end must stay.
      {"a hairpin", binario(0.003, 3000, 4048, 6000), 1.0, 60},
  };
  for (const auto& k : casi) {
    SCOPED_TRACE(k.caso);
    const auto tenuti = dirada(k.linea, k.tolleranza);
    // ASSERT rather than EXPECT, since front() and back() below need at least two points.
    ASSERT_GE(tenuti.size(), 2u);
    EXPECT_LE(tenuti.size(), k.al_piu);
    EXPECT_EQ(tenuti.front().metro, k.linea.front().metro);
    EXPECT_EQ(tenuti.back().metro, k.linea.back().metro);
    double peggiore = 0;
    // Every point of the line, kept or not, is measured from the whole kept polyline.
    for (const PuntoPlanimetria& p : k.linea) peggiore = std::max(peggiore, distanza(p, tenuti));
    EXPECT_LE(peggiore, k.tolleranza);
    // Kept points come out in the line's order, so their metres strictly rise.
    for (size_t i = 1; i < tenuti.size(); ++i) EXPECT_LT(tenuti[i - 1].metro, tenuti[i].metro);
  }
}

TEST(PlanThinning, EmptyAndDamagedMetresBreakTheLine) {
  FileLinea l;
  // NAN leaves metre 3's x empty (kVuoto) and INFINITY damages metre 7. The line breaks into
  // metres 0–2, 4–6 and 8.
  const double valori[] = {0, 1, 2, NAN, 4, 5, 6, INFINITY, 8};
  for (double v : valori) {
    const TagPlanimetria tag = std::isnan(v) ? TagPlanimetria::kVuoto : TagPlanimetria::kDoppio;
    l.assi[0].push_back({tag, tag == TagPlanimetria::kVuoto ? 0.0 : v});
    l.assi[1].push_back({TagPlanimetria::kDoppio, v});
  }
  const auto linee = linee_planimetria(l);
  ASSERT_EQ(linee.size(), 3u);
  EXPECT_EQ(linee[0].size(), 3u);
  EXPECT_EQ(linee[1].front().metro, 4);
  EXPECT_EQ(linee[1].size(), 3u);
  EXPECT_EQ(linee[2].front().metro, 8);
  // Metre 8's y is 8, so each coordinate is read for its own metre.
  EXPECT_EQ(linee[2].front().y, 8.0);
}

}  // namespace tratta
