#include "model/file_linea.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "model/planimetria.h"
#include "testing/errore_decodifica_atteso.h"

namespace tratta {

namespace {

/// The bytes of a line file, element by element, with the element encoders.
std::string elementi(std::initializer_list<std::pair<TagPlanimetria, double>> e) {
  std::string b;
  for (const auto& [tag, v] : e) {
    char buf[byte_elemento(TagPlanimetria::kDoppio)];
    switch (tag) {
      case TagPlanimetria::kVuoto:
        codifica_vuoto(buf);
        break;
      case TagPlanimetria::kIntero16:
        codifica_intero16(buf, static_cast<int16_t>(v));
        break;
      case TagPlanimetria::kDoppio:
        codifica_doppio(buf, v);
        break;
    }
    b.append(buf, byte_elemento(tag));
  }
  return b;
}

}  // namespace

TEST(LineFile, ElementsAreTheirTagAndValue) {
  EXPECT_EQ(elementi({{TagPlanimetria::kVuoto, 0}}), std::string("\0\0", 2));
  EXPECT_EQ(elementi({{TagPlanimetria::kIntero16, -2}}), std::string("\2\0\xFE\xFF", 4));
  EXPECT_EQ(elementi({{TagPlanimetria::kDoppio, 1.0}}),
            std::string("\5\0\0\0\0\0\0\0\xF0\x3F", 10));
}

TEST(LineFile, TagsAndValuesOfAComputedPlan) {
  Planimetria p;
  p.dimensiona(10);
  p.semina();
  p.estendi(8, 0.0);  // straight on: (0, m) at metre m
  const std::string b = codifica_file_linea(p);
  ASSERT_EQ(b.size(), 20u * 10 - 36);
  const size_t asse = b.size() / 2;
  for (int a = 0; a < 2; ++a) {
    size_t o = a * asse;
    // Seeds: (0, 0) at metre 0 and (0, 1) at metre 1, 16-bit integers.
    EXPECT_EQ(decode_u16(b.data() + o), 2);
    EXPECT_EQ(decode_u16(b.data() + o + 2), 0);
    EXPECT_EQ(decode_u16(b.data() + o + 4), 2);
    EXPECT_EQ(decode_u16(b.data() + o + 6), a == 0 ? 0 : 1);
    o += 8;
    for (int32_t m = 2; m <= 8; ++m, o += 10) {
      EXPECT_EQ(decode_u16(b.data() + o), 5);
      EXPECT_EQ(decode_f64(b.data() + o + 2), a == 0 ? 0.0 : m);
    }
    // The last two metres stay empty.
    EXPECT_EQ(decode_u16(b.data() + o), 0);
    EXPECT_EQ(decode_u16(b.data() + o + 2), 0);
    EXPECT_EQ(o + 4, (a + 1) * asse);
  }
}

TEST(LineFile, FullyComputedBuiltInLength) {
  Planimetria p;
  p.dimensiona(267000);
  p.semina();
  p.estendi(267000 - 2, 0.0);
  EXPECT_EQ(codifica_file_linea(p).size(), 20u * 267000 - 36);
}

TEST(LineFile, ReadsBackElementByElement) {
  Planimetria p;
  p.dimensiona(9);
  p.semina();
  p.estendi(7, 0.0);  // straight on: (0, m) at metre m
  const std::string b = codifica_file_linea(p);
  const auto d = decodifica_file_linea(b, "L.dat");
  ASSERT_TRUE(d.ok()) << d.difetto->testo();
  const FileLinea& l = d.valore;
  EXPECT_EQ(l.metri_totali(), 9);
  EXPECT_EQ(l.conta(TagPlanimetria::kIntero16), 4u);
  EXPECT_EQ(l.conta(TagPlanimetria::kDoppio), 12u);
  EXPECT_EQ(l.conta(TagPlanimetria::kVuoto), 4u);
  EXPECT_EQ(l.assi[1][1].tag, TagPlanimetria::kIntero16);
  EXPECT_EQ(l.assi[1][1].valore, 1.0);
  for (int32_t m = 2; m <= 7; ++m) {
    EXPECT_EQ(l.assi[0][static_cast<size_t>(m)].valore, 0.0);
    EXPECT_EQ(l.assi[1][static_cast<size_t>(m)].valore, m);
  }
  EXPECT_EQ(l.assi[0][9].tag, TagPlanimetria::kVuoto);

  // Any mix of tags is a line file, however the plan came to be.
  const auto misto = decodifica_file_linea(elementi({{TagPlanimetria::kDoppio, NAN},
                                                     {TagPlanimetria::kVuoto, 0},
                                                     {TagPlanimetria::kIntero16, -7},
                                                     {TagPlanimetria::kDoppio, 1e300}}),
                                           "L.dat");
  ASSERT_TRUE(misto.ok());
  EXPECT_EQ(misto.valore.metri_totali(), 1);
  EXPECT_TRUE(std::isnan(misto.valore.assi[0][0].valore));
  EXPECT_EQ(misto.valore.assi[1][0].valore, -7);
  EXPECT_EQ(misto.valore.assi[1][1].valore, 1e300);
}

// A damaged or foreign file: the error names the file and the byte where
// the bytes stop making sense, and nothing is read beyond the end.
TEST(LineFile, DamagedFilesSayWhereAndWhy) {
  Planimetria p;
  p.dimensiona(10);
  p.semina();
  p.estendi(8, 0.0);
  const std::string linea = codifica_file_linea(p);
  std::string tag_ignoto = linea;
  tag_ignoto[18] = 7;  // the third element of axis 0

  const struct {
    const char* caso;
    std::string byte;
    uint64_t offset;
    const char* cosa;
  } casi[] = {
      {"empty line file", "", 0, "the file is empty"},
      {"unknown tag", tag_ignoto, 18, "unknown element tag 7"},
      {"axes of different lengths", linea.substr(0, linea.size() - 2), linea.size() - 2,
       "the two axes of the plan differ in length"},
      {"value cut short",
       elementi({{TagPlanimetria::kIntero16, 0}, {TagPlanimetria::kDoppio, 1}}).substr(0, 8), 4,
       "ends inside the value of an element with tag 5"},
      {"integer cut short", elementi({{TagPlanimetria::kIntero16, 0}}).substr(0, 3), 0,
       "ends inside the value of an element with tag 2"},
      {"tag cut short", std::string(1, '\0'), 0, "ends inside an element's tag"},
  };
  for (const auto& k : casi) {
    SCOPED_TRACE(k.caso);
    testing::controlla_errore(decodifica_file_linea(k.byte, "dir/L.dat").difetto, "dir/L.dat", k.offset, k.cosa);
  }
}

// The walk a piece at a time hands over what the whole decoder reads,
// metre by metre, whatever the pieces' boundaries cut; a file of another
// layout or a fault is left to the decoder, and a read that fails stops it.
TEST(LineFile, WalkedAPieceAtATimeAsTheDecoderReadsIt) {
  Planimetria p;
  p.dimensiona(40000);
  p.semina();
  p.estendi(15000, 0.0);
  p.estendi(25000, 0.003);
  p.estendi(39998, -0.0001);
  const std::string b = codifica_file_linea(p);
  const FileLinea intero = decodifica_file_linea(b, "L.dat").valore;

  /// The walk of `byte`, with the elements it handed over and the reads.
  struct Scorso {
    EsitoScorrimento esito;
    std::vector<ElementoPlanimetria> x, y;
    size_t letture = 0;
  };
  auto scorri = [](const std::string& byte, bool guasto = false) {
    Scorso s;
    s.esito = scorri_file_linea(
        byte.size(),
        [&](uint64_t offset, char* into, size_t n) {
          if (guasto && s.letture > 0) return false;
          ++s.letture;
          EXPECT_LE(offset + n, byte.size());
          std::copy_n(byte.data() + offset, n, into);
          return true;
        },
        [&](const ElementoPlanimetria* x, const ElementoPlanimetria* y, size_t n) {
          s.x.insert(s.x.end(), x, x + n);
          s.y.insert(s.y.end(), y, y + n);
        });
    return s;
  };
  const Scorso s = scorri(b);
  ASSERT_EQ(s.esito, EsitoScorrimento::kLetto);
  ASSERT_EQ(s.x.size(), intero.assi[0].size());
  for (size_t m = 0; m < s.x.size(); ++m) {
    ASSERT_EQ(s.x[m].tag, intero.assi[0][m].tag) << m;
    ASSERT_EQ(s.y[m].tag, intero.assi[1][m].tag) << m;
    ASSERT_EQ(std::memcmp(&s.x[m].valore, &intero.assi[0][m].valore, 8), 0) << m;
    ASSERT_EQ(std::memcmp(&s.y[m].valore, &intero.assi[1][m].valore, 8), 0) << m;
  }
  // The file is read in pieces, not whole.
  EXPECT_GT(s.letture, 4u);

  // Two metres of points, then two empty ones: a line file to the decoder,
  // whose axis 1 does not start at half its bytes.
  const std::string assi_diversi = elementi({{TagPlanimetria::kDoppio, 1},
                                             {TagPlanimetria::kDoppio, 2},
                                             {TagPlanimetria::kVuoto, 0},
                                             {TagPlanimetria::kVuoto, 0}});
  ASSERT_TRUE(decodifica_file_linea(assi_diversi, "L.dat").ok());
  std::string tag_ignoto = b;
  tag_ignoto[b.size() / 2 + 8] = 9;
  const struct {
    const char* caso;
    std::string byte;
    EsitoScorrimento esito;
  } casi[] = {
      {"axes of unequal bytes", assi_diversi, EsitoScorrimento::kAltraForma},
      {"an odd size", b.substr(1), EsitoScorrimento::kAltraForma},
      {"empty", "", EsitoScorrimento::kAltraForma},
      {"a tag no line file holds", tag_ignoto, EsitoScorrimento::kAltraForma},
      {"cut inside an element", b.substr(0, b.size() - 6), EsitoScorrimento::kAltraForma},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.caso);
    EXPECT_EQ(scorri(c.byte).esito, c.esito);
  }
  EXPECT_EQ(scorri(b, true).esito, EsitoScorrimento::kNonLetto);
}

}  // namespace tratta
