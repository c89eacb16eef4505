// The live variant of the route page: the page's own script in a scope of
// its own, the live script after it, the rest of the page as view wrote it.
#include "authoring/page/view_live.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "authoring/outcome/stato_uscita.h"

namespace tratta {

namespace {

TEST(PaginaServita, WrapsThePageScriptAndAddsTheLiveScript) {
  const std::string live = "<script data-live-page=\"7\" data-exit-statuses=\"" +
                           stati_per_script() + "\">\n" + std::string(script_live()) + "</script>";
  struct Caso {
    const char* nome;
    std::string pagina, attesa;
  };
  const Caso casi[] = {
      {"a page of view",
       "<html><head><style>\np{}</style></head><body><p>x</p><script>\n\"use strict\";\nconst "
       "PLAN=null;\n</script></body></html>\n",
       "<html><head><style>\np{}</style></head><body><p>x</p><script>(function () {\n\"use "
       "strict\";\nconst PLAN=null;\n})();\n</script>" +
           live + "</body></html>\n"},
      {"no script", "<html><body><p>x</p></body></html>",
       "<html><body><p>x</p>" + live + "</body></html>"},
      {"no body end", "<p>x</p>", "<p>x</p>" + live},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(pagina_servita(c.pagina, 7), c.attesa);
  }
}

TEST(PaginaServita, TheWaitingPageCarriesTheLiveScriptOnly) {
  const std::string p = pagina_in_attesa(0);
  EXPECT_NE(p.find("<script data-live-page=\"0\" data-exit-statuses=\""), std::string::npos);
  EXPECT_EQ(p.find("<script>"), std::string::npos);
  EXPECT_NE(p.find("</script></body></html>"), std::string::npos);
}

// The script knows the statuses only from its element: every status of the
// table by its name, each name once, with its number.
TEST(PaginaServita, TheLiveScriptIsHandedEveryExitStatusByName) {
  std::istringstream coppie(stati_per_script());
  std::set<std::string> visti;
  size_t i = 0;
  for (std::string coppia; coppie >> coppia; ++i) {
    ASSERT_LT(i, std::size(kStatiUscita));
    EXPECT_EQ(coppia, std::string(kStatiUscita[i].nome) + "=" +
                          std::to_string(kStatiUscita[i].stato));
    EXPECT_TRUE(visti.insert(coppia.substr(0, coppia.find('='))).second) << coppia;
  }
  EXPECT_EQ(i, std::size(kStatiUscita));
  EXPECT_EQ(stati_per_script().find("  "), std::string::npos);
  // No number of its own left in the script for a status.
  for (const char* numero : {"=== 0", "=== 5", "!== 5", "\n    1: ", "\n    6: "}) {
    EXPECT_EQ(script_live().find(numero), std::string::npos) << numero;
  }
}

}  // namespace

}  // namespace tratta
