/*
 * Gathers a line file's plan metre by metre: PlanimetriaLetta::metri takes consecutive chunks of
 * both axes. letti_ and in_linea_ carry the metre number and the open line across calls, so a line
 * crossing a chunk boundary stays one. planimetria_letta feeds a decoded file in one call;
 * leggi_planimetria's reader creates the plan first, then feeds each chunk.
 */
#include "authoring/inspect/piano_letto.h"

#include <algorithm>
#include <cmath>

namespace tratta {

void PlanimetriaLetta::metri(const ElementoPlanimetria* x, const ElementoPlanimetria* y, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const int64_t m = letti_ + static_cast<int64_t>(i);
    // Both tags are counted for every metre, drawable or not.
    ++per_tag_[static_cast<size_t>(x[i].tag)];
    ++per_tag_[static_cast<size_t>(y[i].tag)];
    const bool presente = x[i].tag != TagPlanimetria::kVuoto &&
                          y[i].tag != TagPlanimetria::kVuoto && std::isfinite(x[i].valore) &&
                          std::isfinite(y[i].valore);
    if (!presente) {
      // A missing or non-finite coordinate closes the current line; the next good metre starts a
      // new one.
      in_linea_ = false;
      continue;
    }
    const PuntoPlanimetria p{m, x[i].valore, y[i].valore};
    x0_ = std::min(x0_, p.x), x1_ = std::max(x1_, p.x);
    y0_ = std::min(y0_, p.y), y1_ = std::max(y1_, p.y);
    ultimo_ = p;
    if (!con_linee_) continue;
    if (!in_linea_) {
      linee_.emplace_back(m);
      // Room for the rest of the plan at once: a line usually runs to the
      // plan's end.
      const size_t resto = metri_attesi_ > static_cast<size_t>(m)
                               ? metri_attesi_ - static_cast<size_t>(m)
                               : 0;
      // With 30000 metres expected, a line starting at metre 4002 reserves 25998 points; past the
      // expected size nothing is reserved.
      linee_.back().riserva(resto);
    }
    in_linea_ = true;
    linee_.back().aggiungi(p.x, p.y);
  }
  letti_ += static_cast<int64_t>(n);
}

std::optional<PuntoPlanimetria> PlanimetriaLetta::punto(int64_t m) const {
  // The last line that starts at or before `m`.
  auto dopo = std::upper_bound(linee_.begin(), linee_.end(), m,
                               [](int64_t metro, const auto& l) { return metro < l.front().metro; });
  if (dopo == linee_.begin()) return std::nullopt;
  const LineaPlanimetria& l = *(dopo - 1);
  const int64_t i = m - l.front().metro;
  // Past the end of the last line starting at or before m lies a gap or the plan's end: a line
  // from 4002 holding 4997 points has no point at 8999.
  if (i >= static_cast<int64_t>(l.size())) return std::nullopt;
  return l[static_cast<size_t>(i)];
}

PlanimetriaLetta planimetria_letta(const FileLinea& linea, bool con_linee) {
  const size_t n = std::min(linea.assi[0].size(), linea.assi[1].size());
  PlanimetriaLetta p(con_linee, n);
  p.metri(linea.assi[0].data(), linea.assi[1].data(), n);
  return p;
}

LetturaLinea leggi_planimetria(std::optional<PlanimetriaLetta>& planimetria, bool con_linee) {
  return [&planimetria, con_linee](const std::filesystem::path& file,
                                   ScenarioCompilato& s) -> std::optional<ProblemaLettura> {
    return scorri_linea(
        file, s,
        [&] {
          // A plan the plan wrote has 20 bytes a metre, both axes.
          planimetria.emplace(con_linee, static_cast<size_t>(s.byte_linea.value_or(0) / 20 + 2));
        },
        [&](const ElementoPlanimetria* x, const ElementoPlanimetria* y, size_t n) {
          // Uses the plan that the first callback created, so that callback has to run before any
          // chunk arrives.
          planimetria->metri(x, y, n);
        });
  };
}

}  // namespace tratta
