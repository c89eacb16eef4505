// Completion: at the start of a line, before its first comma, the keywords
// of the document's records, each inserted with its fields as a snippet.
#pragma once

#include <nlohmann/json.hpp>

#include "authoring/language_server/server_state.h"

namespace tratta {

/// The completion items of textDocument/completion's `params`: none after
/// a line's first comma.
nlohmann::json completion(const ServerState& s, const nlohmann::json& params);

}  // namespace tratta
