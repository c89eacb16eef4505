// The reader and the finishing pass on thousands of damaged copies of the
// built-in descriptions: every one must end with some status, never with a
// crash or a write outside the model.

#include <gtest/gtest.h>

#include <random>

#include "emitter/documents.h"
#include "model/finishing_pass.h"
#include "testing/descriptions.h"
#include "testing/mutazioni.h"

namespace tratta {

TEST(ReaderMutations, DamagedBuiltInDescriptionsEndWithAStatus) {
  const std::string linea = componi_documento(righe_linea());
  const std::string treno = componi_documento(righe_treno());
  std::mt19937 rng(20261210);
  testing::Lettura t;
  int con_codice = 0;
  const int kCopie = 3000;
  for (int i = 0; i < kCopie; ++i) {
    const bool danneggia_linea = i % 2 == 0;
    t.leggi(danneggia_linea ? testing::danneggia(linea, rng) : linea,
            danneggia_linea ? treno : testing::danneggia(treno, rng), i % 8 == 0 ? 1 : 0);
    const std::optional<Diagnosi> del_passo = completa_percorso(t.m);
    if (t.codice() != 0 || del_passo) ++con_codice;
    ASSERT_LE(t.m.numero_montagne, 80);
  }
  // Most damage is noticed; what matters is that none of it crashed.
  EXPECT_GT(con_codice, 0);
}

}  // namespace tratta
