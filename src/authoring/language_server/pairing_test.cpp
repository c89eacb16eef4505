#include "authoring/language_server/pairing.h"

#include <gtest/gtest.h>

#include "testing/scratch_dir.h"

namespace tratta {
namespace {

using namespace std::chrono_literals;

// A line description's partner comes from the folder's listing, kept
// between messages: a train description written since is seen once the
// listing is made again (a save, an opening, a closing, or a miss a second
// after the last listing), never at each keystroke.
TEST(Pairing, TheFoldersListingIsKeptBetweenKeystrokes) {
  testing::ScratchDir dir;
  Pairing coppie;
  OpenDocuments aperti;
  const std::filesystem::path linea = dir / "Q_linea.txt";
  const auto t0 = Pairing::Orologio::now();
  aperti.metti(linea, "");
  coppie.rilista(linea, aperti, t0);
  EXPECT_FALSE(coppie.coppia_di(linea, aperti, t0));

  testing::write_bytes(dir / "Q_2-.txt", "");
  EXPECT_FALSE(coppie.coppia_di(linea, aperti, t0 + 500ms));
  std::optional<CoppiaDescrizioni> c = coppie.coppia_di(linea, aperti, t0 + 1s);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->treno, dir / "Q_2-.txt");

  // One that sorts first waits for the next listing.
  testing::write_bytes(dir / "Q_1-.txt", "");
  EXPECT_EQ(coppie.coppia_di(linea, aperti, t0 + 5s)->treno, dir / "Q_2-.txt");
  coppie.rilista(linea, aperti, t0 + 5s);
  EXPECT_EQ(coppie.coppia_di(linea, aperti, t0 + 5s)->treno, dir / "Q_1-.txt");
  // A buffer never saved counts as the disk's files do.
  aperti.metti(dir / "Q_0-.txt", "");
  EXPECT_EQ(coppie.coppia_di(linea, aperti, t0 + 5s)->treno, dir / "Q_0-.txt");
  // Without a time (a hover), a miss lists again at once.
  EXPECT_FALSE(coppie.coppia_di(dir / "R_linea.txt", aperti));
  testing::write_bytes(dir / "R_5-.txt", "");
  c = coppie.coppia_di(dir / "R_linea.txt", aperti);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->treno, dir / "R_5-.txt");
  // A train description names its line description: no listing needed.
  c = coppie.coppia_di(dir / "A_B_3-.txt", aperti);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->linea, dir / "A_B_linea.txt");
  // Nothing of the folder is kept once none of its documents is open.
  EXPECT_EQ(coppie.elenchi(), 1u);
  aperti.chiudi(linea);
  aperti.chiudi(dir / "Q_0-.txt");
  coppie.rilista(linea, aperti, t0 + 6s);
  EXPECT_EQ(coppie.elenchi(), 0u);
  EXPECT_TRUE(coppie.coppia_di(linea, aperti));
  EXPECT_EQ(coppie.elenchi(), 0u);
}

// initializationOptions' pair stands whatever its names; other names pair
// by the names emit writes.
TEST(Pairing, AFixedPairWhateverItsNames) {
  Pairing coppie;
  const OpenDocuments aperti;
  coppie.fissa({"/x/uno.txt", "/x/due.txt"});
  EXPECT_TRUE(coppie.descrive_linea("/x/uno.txt"));
  EXPECT_FALSE(coppie.descrive_linea("/x/due.txt"));
  ASSERT_TRUE(coppie.coppia_di("/x/due.txt", aperti));
  EXPECT_EQ(coppie.coppia_di("/x/due.txt", aperti)->linea, "/x/uno.txt");
  EXPECT_TRUE(coppie.descrive_linea("/x/A_linea.txt"));
  EXPECT_FALSE(coppie.descrive_linea("/x/A_1-.txt"));
  EXPECT_FALSE(coppie.coppia_di("/x/note.txt", aperti));
}

}  // namespace
}  // namespace tratta
