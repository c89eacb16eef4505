#include "authoring/language_server/method_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tratta {
namespace {

// The capabilities the initialize result announces are those of the rows,
// merged: the documents' sync and one provider per feature.
TEST(MethodTable, CapabilitiesComeFromTheRows) {
  EXPECT_EQ(capabilities(), nlohmann::json::parse(R"({
    "textDocumentSync": {"openClose": true, "change": 1, "save": true},
    "hoverProvider": true,
    "completionProvider": {"triggerCharacters": []},
    "signatureHelpProvider": {"triggerCharacters": [","]},
    "documentSymbolProvider": true})"));
  std::set<std::string_view> nomi;
  for (const Method& m : methods()) {
    EXPECT_TRUE(nomi.insert(m.name).second) << m.name;
    EXPECT_EQ(find_method(m.name), &m) << m.name;
    if (!m.capability.empty()) {
      EXPECT_TRUE(nlohmann::json::parse(m.capability).is_object()) << m.name;
    }
  }
  EXPECT_EQ(find_method("workspace/nothing"), nullptr);
  EXPECT_EQ(find_method("textDocument/hoverx"), nullptr);
}

}  // namespace
}  // namespace tratta
