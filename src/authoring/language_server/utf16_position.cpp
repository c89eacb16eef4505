/*
 * Converts between the editor's UTF-16 columns and the server's UTF-8 bytes: a four-byte lead
 * counts two units and any other character start one. It also clamps a position's JSON numbers
 * into int.
 */
#include "authoring/language_server/utf16_position.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace tratta {

int position_number(const nlohmann::json& v) {
  if (v.is_number_unsigned())
    return static_cast<int>(std::min<uint64_t>(v.get<uint64_t>(), INT_MAX));
  if (v.is_number_integer())
    return static_cast<int>(std::clamp<int64_t>(v.get<int64_t>(), INT_MIN, INT_MAX));
  if (v.is_number_float()) {
    const double d = v.get<double>();
    if (std::isnan(d)) return 0;
    return static_cast<int>(
        std::clamp(d, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
  }
  // Anything else, a boolean included, goes to get<int>: true gives 1, while a string or an array
  // throws type_error.
  return v.get<int>();
}

int utf16_length(std::string_view line) {
  int n = 0;
  for (unsigned char c : line) {
    if ((c & 0xC0) != 0x80) ++n;  // a character starts
    if ((c & 0xF8) == 0xF0) ++n;  // four bytes: two units
  }
  return n;
}

std::size_t byte_offset(std::string_view line, int character) {
  int n = 0;
  std::size_t i = 0;
  // A negative or zero character leaves the loop at once, giving byte 0.
  while (i < line.size() && n < character) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    const std::size_t k = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
    n += k == 4 ? 2 : 1;
    // A sequence cut short at the line's end stops at the end: "x\xE2\x82" at unit 5 gives 3.
    i = std::min(line.size(), i + k);
  }
  return i;
}

nlohmann::json line_range(int n, std::string_view line) {
  return {{"start", {{"line", n}, {"character", 0}}},
          {"end", {{"line", n}, {"character", utf16_length(line)}}}};
}

}  // namespace tratta
