// Hover: what the record under the cursor is, its fields with their units
// and ranges, where it places; for a record written at a position, the
// segment it lands on and, once the pair compiled, that segment's record in
// the route file.
#pragma once

#include <nlohmann/json.hpp>

#include "authoring/language_server/server_state.h"

namespace tratta {

/// The hover of textDocument/hover's `params`; null for a line that holds
/// no record.
nlohmann::json hover(const ServerState& s, const nlohmann::json& params);

}  // namespace tratta
