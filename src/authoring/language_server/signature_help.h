// Signature help: after a comma of a record's line, the record's fields,
// the one being written marked, each with its unit and meaning.
#pragma once

#include <nlohmann/json.hpp>

#include "authoring/language_server/server_state.h"

namespace tratta {

/// The signature help of textDocument/signatureHelp's `params`; null
/// before the line's first comma or on a line that holds no record.
nlohmann::json signature_help(const ServerState& s, const nlohmann::json& params);

}  // namespace tratta
