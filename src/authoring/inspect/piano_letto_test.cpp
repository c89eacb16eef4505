#include "authoring/inspect/piano_letto.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace tratta {

namespace {

/// A line file's bytes: axis 0 then axis 1, each value an element (NaN as
/// written, nothing for an empty one).
std::string file_di(const std::vector<std::optional<double>>& xs,
                    const std::vector<std::optional<double>>& ys) {
  std::string out;
  for (const auto* asse : {&xs, &ys})
    for (const std::optional<double>& v : *asse) {
      char b[10];
      if (!v) {
        codifica_vuoto(b);
        out.append(b, 2);
      } else {
        codifica_doppio(b, *v);
        out.append(b, 10);
      }
    }
  return out;
}

/// The plan of `byte` as inspect and view take it: walked a piece at a time.
PlanimetriaLetta letto_a_pezzi(const std::string& byte) {
  PlanimetriaLetta p(true, byte.size() / 20);
  const EsitoScorrimento e = scorri_file_linea(
      byte.size(),
      [&](uint64_t offset, char* into, size_t n) {
        std::memcpy(into, byte.data() + offset, n);
        return true;
      },
      [&](const ElementoPlanimetria* x, const ElementoPlanimetria* y, size_t n) {
        p.metri(x, y, n);
      });
  EXPECT_EQ(e, EsitoScorrimento::kLetto);
  return p;
}

}  // namespace

// The plan taken a piece at a time is the plan of the file decoded whole:
// lines that run across the pieces stay one, a damaged or empty metre
// breaks them wherever it falls.
TEST(PlanimetriaLetta, APieceAtATimeIsThePlanDecodedWhole) {
  const struct {
    const char* caso;
    int metri;
    std::vector<int> rotti;  // metres whose y is NaN
    std::vector<int> vuoti;  // metres empty on both axes
  } casi[] = {
      {"one line over many pieces", 30000, {}, {29998, 29999}},
      {"a NaN where a piece ends", 30000, {2047, 2048, 20000}, {29999}},
      {"empty metres inside", 9000, {}, {0, 4000, 4001, 8999}},
      {"no point at all", 3, {}, {0, 1, 2}},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.caso);
    std::vector<std::optional<double>> xs, ys;
    for (int m = 0; m < c.metri; ++m) {
      xs.push_back(std::sin(m * 1e-3) * 500 + m * 0.25);
      ys.push_back(m * 0.9);
    }
    for (int m : c.rotti) ys[static_cast<size_t>(m)] = NAN;
    for (int m : c.vuoti) xs[static_cast<size_t>(m)] = ys[static_cast<size_t>(m)] = std::nullopt;
    const std::string byte = file_di(xs, ys);
    const PlanimetriaLetta a_pezzi = letto_a_pezzi(byte);
    const PlanimetriaLetta intero =
        planimetria_letta(decodifica_file_linea(byte, "f").valore, true);
    EXPECT_EQ(a_pezzi.metri_totali(), c.metri - 1);
    EXPECT_EQ(a_pezzi.conta(TagPlanimetria::kVuoto), 2 * c.vuoti.size());
    EXPECT_EQ(a_pezzi.conta(TagPlanimetria::kDoppio), 2 * (c.metri - c.vuoti.size()));
    ASSERT_EQ(a_pezzi.linee().size(), intero.linee().size());
    for (size_t i = 0; i < intero.linee().size(); ++i) {
      EXPECT_EQ(a_pezzi.linee()[i].front().metro, intero.linee()[i].front().metro);
      EXPECT_EQ(a_pezzi.linee()[i].size(), intero.linee()[i].size());
    }
    EXPECT_EQ(a_pezzi.ultimo().has_value(), intero.ultimo().has_value());
    if (intero.ultimo()) {
      EXPECT_EQ(a_pezzi.ultimo()->metro, intero.ultimo()->metro);
      EXPECT_EQ(a_pezzi.x0(), intero.x0());
      EXPECT_EQ(a_pezzi.y1(), intero.y1());
    }
    // A point is there where a line has it, and nowhere else.
    for (int m : {-1, 0, 1, 2047, 2048, 4000, 4002, c.metri - 1, c.metri}) {
      const auto p = a_pezzi.punto(m);
      const bool atteso = m >= 0 && m < c.metri && xs[static_cast<size_t>(m)] &&
                          std::isfinite(*ys[static_cast<size_t>(m)]);
      ASSERT_EQ(p.has_value(), atteso) << "metre " << m;
      if (p) EXPECT_EQ(p->x, *xs[static_cast<size_t>(m)]) << "metre " << m;
    }
  }
}

}  // namespace tratta
