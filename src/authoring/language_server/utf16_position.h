// The editor counts a position along a line in UTF-16 units; the server
// holds the line in UTF-8. The two ways between them, a position's numbers
// read whatever the editor sends, and the range of a whole line as the
// protocol writes it.
#pragma once

#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tratta {

/// A position's line or character: a number past int's range is taken as
/// the farthest int (no line or character is that far), never converted
/// out of range; a fraction is cut. A value that is no number throws
/// nlohmann::json's type_error, as a parameter of the wrong shape.
int position_number(const nlohmann::json& v);

/// The length of UTF-8 `line` in UTF-16 units.
int utf16_length(std::string_view line);

/// The byte of UTF-8 `line` at UTF-16 unit `character` (the line's end
/// for a unit past it).
std::size_t byte_offset(std::string_view line, int character);

/// The range of line `n`, whose text is `line`, from its start to its end.
nlohmann::json line_range(int n, std::string_view line);

}  // namespace tratta
