#include "model/segmento.h"

#include <gtest/gtest.h>

#include <optional>

namespace tratta {

// Where records land, halves included: a point event one segment on, a
// stretch's last segment one back before rounding, a station's marks only
// past segment 1.
TEST(Segmento, WhereARecordLands) {
  struct Case {
    int64_t metri;
    int64_t evento, tratto, ultimo;
    bool griglia;
  } cases[] = {
      {0, 1, 0, -1, true},          {25, 2, 0, 0, false},       {75, 2, 2, 0, false},
      {125, 4, 2, 2, false},        {100, 3, 2, 1, true},       {1249, 26, 25, 24, false},
      {-25, 0, 0, -2, false},       {1000000, 20001, 20000, 19999, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(segmento_di_evento(c.metri), c.evento) << c.metri;
    EXPECT_EQ(segmento_di_tratto(c.metri), c.tratto) << c.metri;
    EXPECT_EQ(ultimo_segmento_di_tratto(c.metri), c.ultimo) << c.metri;
    EXPECT_EQ(sulla_griglia(c.metri), c.griglia) << c.metri;
  }
  // Each landing's canonical position lands there again.
  for (int64_t i = 1; i < 50; ++i) {
    EXPECT_EQ(segmento_di_evento(posizione_di_evento(i)), i);
    EXPECT_EQ(segmento_di_tratto(posizione_di_segmento(i)), i);
  }
}

TEST(Segmento, AStationsMarksStandOnlyPastSegmentOne) {
  struct Case {
    int64_t fine, j;
    std::optional<int64_t> segmento;
  } cases[] = {
      {100, 0, std::nullopt},  // 100 / 50 - 1 = 1: not past segment 1
      {101, 0, 1},             // 1.02 rounds to 1, yet lies past it
      {175, 0, 2},             // 2.5: the even neighbour
      {225, 0, 4},             // 3.5
      {300, 4, std::nullopt},  // 6 - 1 - 4 = 1
      {1000, 2, 17},
  };
  for (const Case& c : cases)
    EXPECT_EQ(segmento_di_marca_stazione(c.fine, c.j), c.segmento) << c.fine << " " << c.j;
}

}  // namespace tratta
