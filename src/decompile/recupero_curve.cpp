#include "decompile/recupero_curve.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

#include "decompile/recupero.h"
#include "model/segmento.h"
#include "reader/tabella_record.h"

namespace tratta {

namespace {

bool stessi_bit(double a, double b) {
  return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

std::string numero(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

std::string elemento_in_parole(const ElementoPlanimetria& e) {
  switch (e.tag) {
    case TagPlanimetria::kVuoto:
      return "empty";
    case TagPlanimetria::kIntero16:
      return "the integer " + numero(e.valore);
    case TagPlanimetria::kDoppio:
      return numero(e.valore);
  }
  return "";
}

}  // namespace

const std::vector<double>& curvature_tracciabili() {
  static const std::vector<double> kCurvature = [] {
    std::vector<double> k{0.0};
    for (double c : kCurvaturaClasse) k.push_back(c);
    for (double c : kCurvaturaClasse) k.push_back(-c);
    return k;
  }();
  return kCurvature;
}

std::string curvatura_in_parole(double kappa) {
  if (kappa == 0.0) return "straight";
  for (size_t i = 0; i < std::size(kCurvaturaClasse); ++i) {
    if (std::fabs(kappa) == kCurvaturaClasse[i])
      return "a curve of class " + std::to_string(i + 1) + " to the " +
             (kappa > 0 ? "right" : "left");
  }
  return "a turn of " + numero(kappa) + " a metre";
}

void RecuperoCurve::metri(const ElementoPlanimetria* x, const ElementoPlanimetria* y, size_t n) {
  if (m_ + static_cast<int64_t>(n) > ultimo_metro_ + 1) {
    // Only the metres up to the route's last are told; once past it, the
    // pieces are counted and nothing more.
    const size_t dentro = static_cast<size_t>(std::max<int64_t>(0, ultimo_metro_ + 1 - m_));
    if (dentro > 0) metri(x, y, dentro);
    m_ += static_cast<int64_t>(n - dentro);
    return;
  }
  size_t i = 0;
  while (i < n) {
    // The run of metres that the last stretch goes on drawing: each point
    // from the two before it as the file holds them, so that the checks do
    // not wait on one another.
    if (m_ >= 3 && !finiti_ && !esito_.tratti.empty()) {
      Planimetria::TrattoPlanimetria& t = esito_.tratti.back();
      const double kappa = t.kappa;
      auto punto = [&](size_t k) { return CoordinatePlanimetria{x[k].valore, y[k].valore}; };
      // Whether metre `k` is the point that `a` and `b` draw.
      auto disegnato = [&](size_t k, CoordinatePlanimetria a, CoordinatePlanimetria b) {
        const CoordinatePlanimetria q = punto_successivo(a, b, kappa);
        return x[k].tag == TagPlanimetria::kDoppio && y[k].tag == TagPlanimetria::kDoppio &&
               stessi_bit(q.x, x[k].valore) && stessi_bit(q.y, y[k].valore);
      };
      size_t k = i;
      if (k < n && disegnato(k, a_, b_)) ++k;
      if (k == i + 1 && k < n && disegnato(k, b_, punto(i))) ++k;
      if (k == i + 2) {
        // Eight at a time while all eight hold, then one at a time.
        constexpr size_t kBlocco = 8;
        while (k + kBlocco <= n) {
          bool tutti = true;
          for (size_t j = k; j < k + kBlocco; ++j)
            tutti &= disegnato(j, punto(j - 2), punto(j - 1));
          if (!tutti) break;
          k += kBlocco;
        }
        while (k < n && disegnato(k, punto(k - 2), punto(k - 1))) ++k;
      }
      if (k > i) {
        m_ += static_cast<int64_t>(k - i);
        t.fino = static_cast<int32_t>(m_ - 1);
        a_ = k - i >= 2 ? punto(k - 2) : b_;
        b_ = punto(k - 1);
        i = k;
        if (i == n) break;
      }
    }
    metro(x[i], y[i]);
    ++i;
  }
}

void RecuperoCurve::non_tracciabile(std::string cosa) {
  if (!esito_.non_tracciabile) esito_.non_tracciabile = MetroNonTracciabile{m_, std::move(cosa)};
}

void RecuperoCurve::metro(const ElementoPlanimetria& x, const ElementoPlanimetria& y) {
  const CoordinatePlanimetria p{x.valore, y.valore};
  if (m_ < 2) {
    // The seeds: metre 0 at (0, 0), metre 1 at (0, 1), as 16-bit integers.
    const double atteso = m_ == 1 ? 1.0 : 0.0;
    if (x.tag != TagPlanimetria::kIntero16 || y.tag != TagPlanimetria::kIntero16 || p.x != 0.0 ||
        p.y != atteso)
      non_tracciabile("(" + elemento_in_parole(x) + ", " + elemento_in_parole(y) +
                      ") where the plan starts from the seed (0, " + numero(atteso) + ")");
  } else if (x.tag == TagPlanimetria::kVuoto && y.tag == TagPlanimetria::kVuoto) {
    finiti_ = true;
  } else if (x.tag != TagPlanimetria::kDoppio || y.tag != TagPlanimetria::kDoppio || finiti_) {
    non_tracciabile("(" + elemento_in_parole(x) + ", " + elemento_in_parole(y) + ")" +
                    (finiti_ ? " after empty metres" : ": a computed point is two doubles"));
  } else {
    std::vector<Planimetria::TrattoPlanimetria>& tratti = esito_.tratti;
    const int32_t metro = static_cast<int32_t>(m_);
    auto da = [&](double kappa) {
      const CoordinatePlanimetria q = punto_successivo(a_, b_, kappa);
      return stessi_bit(q.x, p.x) && stessi_bit(q.y, p.y);
    };
    if (!tratti.empty() && da(tratti.back().kappa)) {
      tratti.back().fino = metro;
    } else {
      const std::vector<double>& curvature = curvature_tracciabili();
      const double* trovata = nullptr;
      for (const double& kappa : curvature) {
        if (da(kappa)) {
          trovata = &kappa;
          break;
        }
      }
      if (!trovata) {
        // Followed on with the curvature closest to the file's point; the
        // plan drawn differs from here on.
        non_tracciabile("(" + numero(p.x) + ", " + numero(p.y) +
                        "), which no curve class draws from the two points before it");
        trovata = &curvature.front();
        double migliore = INFINITY;
        for (const double& kappa : curvature) {
          const CoordinatePlanimetria q = punto_successivo(a_, b_, kappa);
          const double d = std::hypot(q.x - p.x, q.y - p.y);
          if (d < migliore) {
            migliore = d;
            trovata = &kappa;
          }
        }
      }
      if (!tratti.empty() && tratti.back().kappa == *trovata)
        tratti.back().fino = metro;
      else
        tratti.push_back({metro, *trovata});
    }
  }
  a_ = b_;
  b_ = p;
  ++m_;
}

CurveRecuperate RecuperoCurve::fine() && {
  esito_.metri = m_;
  return std::move(esito_);
}

void recupera_curve(const std::vector<Planimetria::TrattoPlanimetria>& tratti,
                    int64_t ultimo_segmento, RecordRecuperati& r) {
  // The reader takes a curve whose start has 100 m of row after it, and
  // draws the plan up to metre 999,999 at most.
  const int64_t ultimo_inizio = posizione_di_segmento(ultimo_segmento) - 100;
  constexpr int64_t kUltimoMetroCurva = 999999;
  int64_t da = 1;
  for (const Planimetria::TrattoPlanimetria& t : tratti) {
    if (t.kappa != 0.0) {
      if (da > ultimo_inizio || t.fino > kUltimoMetroCurva) break;
      const double k = std::fabs(t.kappa);
      const size_t classe = static_cast<size_t>(
          std::find(std::begin(kCurvaturaClasse), std::end(kCurvaturaClasse), k) -
          std::begin(kCurvaturaClasse));
      // The keyword: an s for a curve to the left, and the class's digit.
      static constexpr std::string_view kChiavi[2][std::size(kCurvaturaClasse)] = {
          {"curvad1", "curvad2", "curvad3", "curvad4", "curvad5", "curvad6"},
          {"curvas1", "curvas2", "curvas3", "curvas4", "curvas5", "curvas6"}};
      if (classe < std::size(kCurvaturaClasse))
        r.linea.push_back(
            {TipoRecord::kCurva, {da, t.fino - da}, std::nullopt, kChiavi[t.kappa < 0][classe]});
    }
    da = t.fino;
  }
}

}  // namespace tratta
