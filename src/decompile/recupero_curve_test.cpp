// The curves told back from a plan's points: every stretch a curve record
// can draw, and the metre where a point follows from no curve.
#include "decompile/recupero_curve.h"

#include <gtest/gtest.h>

#include <cstring>

#include "decompile/recupero.h"
#include "reader/tabella_record.h"

namespace tratta {

namespace {

using Tratti = std::vector<Planimetria::TrattoPlanimetria>;

/// A plan of `metri_totali` metres drawn by `tratti`, then straight to its
/// end as the reader draws it.
Planimetria planimetria(int32_t metri_totali, const Tratti& tratti) {
  Planimetria p;
  p.dimensiona(metri_totali);
  p.semina();
  for (const Planimetria::TrattoPlanimetria& t : tratti) p.estendi(t.fino, t.kappa);
  p.estendi(metri_totali - 2, 0.0);
  return p;
}

/// The curves of a line file's bytes, walked as decompile walks them for a
/// route whose last metre is `ultimo_metro`.
CurveRecuperate recupera(const std::string& file, int64_t ultimo_metro = INT32_MAX) {
  RecuperoCurve r(ultimo_metro);
  EXPECT_EQ(scorri_file_linea(
                file.size(),
                [&](uint64_t offset, char* into, size_t n) {
                  std::memcpy(into, file.data() + offset, n);
                  return true;
                },
                [&](const ElementoPlanimetria* x, const ElementoPlanimetria* y, size_t n) {
                  r.metri(x, y, n);
                }),
            EsitoScorrimento::kLetto);
  return std::move(r).fine();
}

bool stessi(const Tratti& a, const Tratti& b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k)
    if (a[k].fino != b[k].fino || a[k].kappa != b[k].kappa) return false;
  return true;
}

}  // namespace

TEST(CurveRecovery, EveryStretchACurveRecordDrawsComesBack) {
  Tratti ogni_classe;
  int32_t fino = 100;
  for (double k : kCurvaturaClasse) {
    ogni_classe.push_back({fino += 97, k});
    ogni_classe.push_back({fino += 13, -k});
  }
  const struct {
    const char* caso;
    int32_t metri;
    Tratti tratti;
  } casi[] = {
      {"straight throughout", 5000, {}},
      {"every class to either side, back to back", 5000, ogni_classe},
      {"a curve from the first metre computed", 3000, {{40, 0.002}}},
      {"a curve to the last metre computed", 3000, {{1000, 0.0}, {2998, -0.0004}}},
      {"two curves a metre apart", 3000, {{500, 0.0}, {800, 0.001}, {801, 0.0}, {900, 0.001}}},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.caso);
    const Planimetria p = planimetria(c.metri, c.tratti);
    const CurveRecuperate r = recupera(p.file_linea());
    EXPECT_FALSE(r.non_tracciabile);
    EXPECT_EQ(r.metri, c.metri + 1);
    EXPECT_TRUE(stessi(r.tratti, p.tratti()));
  }
}

TEST(CurveRecovery, APointNoCurveDrawsIsNamedAndTheRestFollowed) {
  const Planimetria p = planimetria(6000, {{1000, 0.0}, {3000, 0.002}});
  const std::string file = p.file_linea();
  const size_t asse = file.size() / 2;
  // Metre m of axis 0 stands at 8 + 10 (m - 2) + 2: its value's last byte
  // changed, and the seeds otherwise.
  const struct {
    const char* caso;
    size_t byte;
    int64_t metro;
    const char* cosa;
  } casi[] = {
      {"a point nudged", 8 + 10 * (2000 - 2) + 2, 2000, "which no curve class draws"},
      {"a seed of another value", asse + 6, 1, "where the plan starts from the seed (0, 1)"},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.caso);
    std::string guasto = file;
    guasto[c.byte] = static_cast<char>(guasto[c.byte] ^ 1);
    const CurveRecuperate r = recupera(guasto);
    ASSERT_TRUE(r.non_tracciabile);
    EXPECT_EQ(r.non_tracciabile->metro, c.metro);
    EXPECT_NE(r.non_tracciabile->cosa.find(c.cosa), std::string::npos) << r.non_tracciabile->cosa;
    // Past the point, the stretches are told from the file's points again.
    EXPECT_EQ(r.tratti.back().fino, 5998);
    EXPECT_EQ(r.tratti.back().kappa, 0.0);
  }
}

TEST(CurveRecovery, MetresPastTheRouteAreCountedNotTold) {
  // A line file of a route ten times longer than the route file's: the
  // pieces past the route's last metre come one after another.
  const Planimetria p = planimetria(30000, {{1000, 0.0}, {2000, 0.002}});
  const CurveRecuperate c = recupera(p.file_linea(), 2999);
  EXPECT_EQ(c.metri, 30001);
  EXPECT_FALSE(c.non_tracciabile);
  ASSERT_FALSE(c.tratti.empty());
  EXPECT_EQ(c.tratti.back().fino, 2999);
}

TEST(CurveRecovery, CurveRecordsFromEachStretchsEnd) {
  RecordRecuperati r;
  // A row of 100 segments: curves start 100 m before its end at the latest.
  recupera_curve({{1000, 0.0}, {1300, -0.0004}, {1350, 0.003}, {4901, 0.0}, {4950, 0.0001}}, 100,
                 r);
  ASSERT_EQ(r.linea.size(), 2u);
  EXPECT_EQ(r.linea[0].chiave, "curvas3");
  EXPECT_EQ(r.linea[0].numeri, (NumeriRecord{1000, 300}));
  EXPECT_EQ(r.linea[1].chiave, "curvad6");
  EXPECT_EQ(r.linea[1].numeri, (NumeriRecord{1300, 50}));
  // Nor does the reader draw a curve past metre 999,999.
  RecordRecuperati lungo;
  recupera_curve({{999990, 0.0}, {1000000, 0.001}}, 20140, lungo);
  EXPECT_TRUE(lungo.linea.empty());
}

}  // namespace tratta
