// The editor counts a position along a line in UTF-16 units; the server
// holds the line in UTF-8. The two ways between them, and the range of a
// whole line as the protocol writes it.
#pragma once

#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tratta {

/// The length of UTF-8 `line` in UTF-16 units.
int utf16_length(std::string_view line);

/// The byte of UTF-8 `line` at UTF-16 unit `character` (the line's end
/// for a unit past it).
std::size_t byte_offset(std::string_view line, int character);

/// The range of line `n`, whose text is `line`, from its start to its end.
nlohmann::json line_range(int n, std::string_view line);

}  // namespace tratta
