#include "authoring/language_server/utf16_position.h"

#include <gtest/gtest.h>

#include <climits>

namespace tratta {
namespace {

// The editor counts UTF-16 units: one for a character of up to three bytes,
// two for one of four; a unit inside a character gives the byte after it.
TEST(Utf16Position, UnitsAndBytesOfALine) {
  const std::string riga = "a\xC3\x80\xE2\x82\xAC\xF0\x9F\x98\x80" "b";  // a À € 😀 b
  EXPECT_EQ(utf16_length(riga), 6);
  struct Caso {
    int unita;
    std::size_t byte;
  } casi[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 3}, {3, 6}, {4, 10}, {5, 10}, {6, 11}, {99, 11}};
  for (const Caso& c : casi) EXPECT_EQ(byte_offset(riga, c.unita), c.byte) << c.unita;
  // A character cut short at the line's end stops at the end.
  EXPECT_EQ(byte_offset("x\xE2\x82", 5), 3u);
  EXPECT_EQ(utf16_length(""), 0);
  EXPECT_EQ(line_range(4, riga),
            nlohmann::json::parse(R"({"start": {"line": 4, "character": 0},
                                     "end": {"line": 4, "character": 6}})"));
}

// A position's numbers as the editor may send them: past int's range they
// stand for the farthest line or character, never for one that wraps round
// to a line that is there.
TEST(Utf16Position, APositionsNumbersWhateverTheEditorSends) {
  struct Caso {
    const char* json;
    int numero;
  } casi[] = {
      {"7", 7},
      {"-3", -3},
      {"7.9", 7},
      {"true", 1},
      {"4294967298", INT_MAX},
      {"18446744073709551615", INT_MAX},
      {"-9223372036854775808", INT_MIN},
      {"1e300", INT_MAX},
      {"-1e300", INT_MIN},
  };
  for (const Caso& c : casi)
    EXPECT_EQ(position_number(nlohmann::json::parse(c.json)), c.numero) << c.json;
  EXPECT_THROW(position_number(nlohmann::json("3")), nlohmann::json::type_error);
  EXPECT_THROW(position_number(nlohmann::json::array()), nlohmann::json::type_error);
}

}  // namespace
}  // namespace tratta
