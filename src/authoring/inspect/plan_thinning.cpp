#include "authoring/inspect/plan_thinning.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "authoring/inspect/piano_letto.h"
#include "platform/platform.h"

namespace tratta {

namespace {

/// Squared distance of `p` from the stretch from `a` to `b`.
double distanza2(const PuntoPlanimetria& p, const PuntoPlanimetria& a, const PuntoPlanimetria& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double lunghezza2 = dx * dx + dy * dy;
  double t = 0.0;
  if (lunghezza2 > 0.0) {
    t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / lunghezza2;
    t = t < 0.0 ? 0.0 : t > 1.0 ? 1.0 : t;
  }
  const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return ex * ex + ey * ey;
}

}  // namespace

void LineaPlanimetria::riserva(size_t punti) {
  xy_.reserve(2 * punti);
  platform::prepare_memory(xy_.data(), xy_.capacity() * sizeof(double));
}

std::vector<std::vector<PuntoPlanimetria>> linee_planimetria(const FileLinea& linea) {
  const PlanimetriaLetta planimetria = planimetria_letta(linea, true);
  std::vector<std::vector<PuntoPlanimetria>> linee;
  for (const LineaPlanimetria& l : planimetria.linee()) {
    linee.emplace_back();
    for (size_t i = 0; i < l.size(); ++i) linee.back().push_back(l[i]);
  }
  return linee;
}

namespace {

template <typename Linea>
std::vector<PuntoPlanimetria> dirada_linea(const Linea& linea, double tolleranza) {
  const size_t n = linea.size();
  if (n <= 2) {
    std::vector<PuntoPlanimetria> tutti;
    for (size_t i = 0; i < n; ++i) tutti.push_back(linea[i]);
    return tutti;
  }
  std::vector<char> tenuto(n, 0);
  tenuto.front() = tenuto.back() = 1;
  const double limite = tolleranza * tolleranza;

  // The points in blocks, each with a capsule that holds it: every point of
  // a block lies within its radius of the stretch from the block's first
  // point to its last. A point's distance from a stretch grows by no more
  // than the point moves, so a block's points lie no farther from a
  // stretch than the farther of its ends and the radius: where that bound
  // cannot beat the farthest point found, nor the tolerance, the block's
  // points need no look. The points kept are those that looking at every
  // point keeps, to the bit. The margin covers the rounding of the
  // distances as they are computed.
  constexpr size_t kPunti = 64;
  const size_t blocchi = n / kPunti;
  double scala = 1.0;
  for (size_t i = 0; i < n; ++i)
    scala = std::max({scala, std::abs(linea[i].x), std::abs(linea[i].y)});
  const double margine = 1e-9 * scala;
  std::vector<double> raggio(blocchi);
  for (size_t k = 0; k < blocchi; ++k) {
    const PuntoPlanimetria c0 = linea[k * kPunti];
    const PuntoPlanimetria c1 = linea[k * kPunti + kPunti - 1];
    double r2 = 0.0;
    for (size_t i = k * kPunti + 1; i + 1 < (k + 1) * kPunti; ++i)
      r2 = std::max(r2, distanza2(linea[i], c0, c1));
    raggio[k] = std::sqrt(r2);
  }
  /// Above the squared distance, as computed, of any point of block `k`
  /// from the stretch from `a` to `b`.
  auto tetto = [&](size_t k, const PuntoPlanimetria& a, const PuntoPlanimetria& b) {
    const double d = std::max(std::sqrt(distanza2(linea[k * kPunti], a, b)),
                              std::sqrt(distanza2(linea[k * kPunti + kPunti - 1], a, b))) +
                     raggio[k] + 4 * margine;
    return d * d * (1 + 1e-12);
  };

  // Stretches still to look at, as pairs of kept points; a stack rather than
  // recursion, since a million points may split deeply.
  std::vector<std::pair<size_t, size_t>> da_vedere = {{0, n - 1}};
  std::vector<double> tetti;
  while (!da_vedere.empty()) {
    const auto [a, b] = da_vedere.back();
    da_vedere.pop_back();
    double massimo = -1.0;
    size_t lontano = a;
    const PuntoPlanimetria pa = linea[a], pb = linea[b];
    auto guarda = [&](size_t da, size_t a_) {
      for (size_t i = da; i < a_; ++i) {
        const double d = distanza2(linea[i], pa, pb);
        if (d > massimo) {
          massimo = d;
          lontano = i;
        }
      }
    };
    // The blocks whole between a and b.
    const size_t primo = (a + 1 + kPunti - 1) / kPunti, fine = b / kPunti;
    if (fine <= primo + 1) {
      guarda(a + 1, b);
    } else {
      tetti.resize(fine - primo);
      size_t alto = 0;
      for (size_t k = primo; k < fine; ++k) {
        tetti[k - primo] = tetto(k, pa, pb);
        if (tetti[k - primo] > tetti[alto]) alto = k - primo;
      }
      // A distance that is there, from the block most likely to hold the
      // farthest point; blocks below it cannot hold the farthest.
      double trovato = -1.0;
      if (tetti[alto] > limite) {
        guarda((primo + alto) * kPunti, (primo + alto + 1) * kPunti);
        trovato = massimo;
        massimo = -1.0;
        lontano = a;
      }
      // In order of position, as the first of equal distances is the one
      // kept.
      guarda(a + 1, primo * kPunti);
      for (size_t k = primo; k < fine; ++k) {
        const double t = tetti[k - primo];
        if (t <= limite || t < trovato || t <= massimo) continue;
        guarda(k * kPunti, (k + 1) * kPunti);
      }
      guarda(fine * kPunti, b);
    }
    if (massimo > limite) {
      tenuto[lontano] = 1;
      da_vedere.push_back({a, lontano});
      da_vedere.push_back({lontano, b});
    }
  }
  std::vector<PuntoPlanimetria> out;
  for (size_t i = 0; i < n; ++i)
    if (tenuto[i]) out.push_back(linea[i]);
  return out;
}

}  // namespace

std::vector<PuntoPlanimetria> dirada(const std::vector<PuntoPlanimetria>& linea,
                                     double tolleranza) {
  return dirada_linea(linea, tolleranza);
}

std::vector<PuntoPlanimetria> dirada(const LineaPlanimetria& linea, double tolleranza) {
  return dirada_linea(linea, tolleranza);
}

}  // namespace tratta
