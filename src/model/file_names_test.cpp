#include "model/file_names.h"

#include <gtest/gtest.h>

namespace tratta {
namespace {

// A description's name read back gives the identifiers it was built from;
// a name emit would not write gives nothing.
TEST(FileNames, DescriptionNamesReadBackAsBuilt) {
  const NomiScenario costruiti[] = {{"Tratta_Valle3", "30"}, {"A", "1"}, {"Linea", "7b"}};
  for (const NomiScenario& n : costruiti) {
    EXPECT_EQ(scenario_da_descrizione_linea(nome_descrizione_linea(n)), n.nome_scenario);
    const std::optional<NomiScenario> t = nomi_da_descrizione_treno(nome_descrizione_treno(n));
    ASSERT_TRUE(t) << nome_descrizione_treno(n);
    EXPECT_EQ(t->nome_scenario, n.nome_scenario);
    EXPECT_EQ(t->numero_treno, n.numero_treno);
    EXPECT_FALSE(nomi_da_descrizione_treno(nome_descrizione_linea(n)));
    EXPECT_FALSE(scenario_da_descrizione_linea(nome_descrizione_treno(n)));
  }
  struct Caso {
    const char* nome;
    bool linea, treno;
  } casi[] = {
      {"_linea.txt", false, false},   {"A_linea.TXT", false, false},
      {"A_linea.txt.bak", false, false}, {"A_-.txt", false, false},
      {"_1-.txt", false, false},      {"A1-.txt", false, false},
      {"A_1_note.txt", false, false}, {"A_1.sim", false, false},
      {"A_B_1-.txt", false, true},    {"A_linea-.txt", false, true},
      {"A_B_linea.txt", true, false},
  };
  for (const Caso& c : casi) {
    EXPECT_EQ(scenario_da_descrizione_linea(c.nome).has_value(), c.linea) << c.nome;
    EXPECT_EQ(nomi_da_descrizione_treno(c.nome).has_value(), c.treno) << c.nome;
  }
  // The train number holds no '_': the scenario name takes the rest.
  EXPECT_EQ(nomi_da_descrizione_treno("A_B_1-.txt")->nome_scenario, "A_B");
}

}  // namespace
}  // namespace tratta
