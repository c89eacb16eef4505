// The help's table of exit statuses against the statuses' one table: each
// number the program can end with has its line, and the help names no
// other.
#include "authoring/commands/aiuto.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "authoring/outcome/stato_uscita.h"

namespace tratta {

namespace {

TEST(Aiuto, TheExitStatusTableHasALineForEachStatusAndNoOther) {
  const std::string testo(aiuto());
  const size_t inizio = testo.find("\nexit status:\n");
  ASSERT_NE(inizio, std::string::npos);
  const size_t fine = testo.find("\n\n", inizio + 1);
  std::istringstream tabella(testo.substr(inizio + 1, fine - inizio - 1));
  std::set<int> nella_guida;
  for (std::string riga; std::getline(tabella, riga);) {
    // "  N  what it means"; the lines that go on with the meaning are
    // indented further.
    if (riga.size() > 4 && riga.compare(0, 2, "  ") == 0 && riga[2] >= '0' && riga[2] <= '9' &&
        riga.compare(3, 2, "  ") == 0) {
      EXPECT_TRUE(nella_guida.insert(riga[2] - '0').second) << riga;
    }
  }
  std::set<int> stati;
  for (const NomeStatoUscita& s : kStatiUscita) stati.insert(s.stato);
  EXPECT_EQ(nella_guida, stati);
}

TEST(Aiuto, EachSubcommandsHelpEndsWithTheSameTable) {
  const std::string testo(aiuto());
  const size_t inizio = testo.find("\nexit status:\n");
  ASSERT_NE(inizio, std::string::npos);
  const size_t fine = testo.find("\n\n", inizio + 1);
  const std::string tabella = testo.substr(inizio + 1, fine - inizio);
  for (const char* s : {"compile", "inspect", "decompile"}) {
    EXPECT_NE(aiuto_di(s, false).find(tabella), std::string::npos) << s;
  }
}

}  // namespace

}  // namespace tratta
