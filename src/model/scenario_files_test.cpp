/*
 * Tests that scrivi_file_scenario writes the train and route files, and the line file only when
 * asked, under the names nomi_file_scenario gives.
 */
#include "model/scenario_files.h"

#include <gtest/gtest.h>

#include "testing/scratch_dir.h"

namespace tratta {

TEST(ScenarioFiles, WrittenWholeAndOnlyTheLineFileDependsOnThePlan) {
  testing::ScratchDir dir;
  RouteModel m;
  m.nomi = {"Prova", "7"};
  // Without the plan the line file is not written, so an existing one must stay as it was.
  ASSERT_TRUE(m.dimensiona(1000, 0));
  testing::write_bytes(dir / "Prova_linea.dat", "old plan");
  // A route file far larger than the new one shows that writing replaces it instead of overwriting
  // its start.
  testing::write_bytes(dir / "Prova_7.dat", std::string(100000, 'x'));
  auto scritti = scrivi_file_scenario(m, 0, dir.lock());
  ASSERT_TRUE(scritti.ok());
  EXPECT_EQ(scritti.value(), (std::vector<std::string>{"Prova_7.sim", "Prova_7.dat"}));
  EXPECT_EQ(testing::read_bytes(dir / "Prova_linea.dat"), "old plan");
  // 1000 + 7000 metres end at segment 8000 / 50 = 160, so 161 segments of 15 bytes each.
  EXPECT_EQ(testing::read_bytes(dir / "Prova_7.dat").size(), 15u * (160 + 1));
  // The 87 slots of voci, at 34 bytes each.
  EXPECT_EQ(testing::read_bytes(dir / "Prova_7.sim").size(), 87u * 34);
  // The untouched line file and the two written ones, nothing else.
  EXPECT_EQ(testing::names_in(dir.path()).size(), 3u);
}

// What compile says it will write (the checks before writing go by these
// names) is what it writes.
TEST(ScenarioFiles, WrittenUnderTheScenarioFileNames) {
  for (const bool planimetria : {true, false}) {
    SCOPED_TRACE(planimetria);
    testing::ScratchDir dir;
    RouteModel m;
    m.nomi = {"Prova", "7"};
    ASSERT_TRUE(m.dimensiona(1000, planimetria ? 1 : 0));
    const auto scrittura = scrivi_file_scenario(m, planimetria ? 1 : 0, dir.lock());
    ASSERT_TRUE(scrittura.ok());
    const std::vector<std::string>& scritti = scrittura.value();
    EXPECT_EQ(scritti, nomi_file_scenario(m.nomi, planimetria));
    for (const std::string& nome : scritti)
      EXPECT_TRUE(std::filesystem::is_regular_file(dir / nome)) << nome;
    EXPECT_EQ(static_cast<std::ptrdiff_t>(testing::names_in(dir.path()).size()),
              static_cast<std::ptrdiff_t>(scritti.size()));
  }
}

}  // namespace tratta
