// The outline of a description: its sections, stations, signals, signs and
// slowdowns, each named with where it stands along the route.
#pragma once

#include <nlohmann/json.hpp>

#include "authoring/language_server/server_state.h"

namespace tratta {

/// The document symbols of textDocument/documentSymbol's `params`.
nlohmann::json outline(const ServerState& s, const nlohmann::json& params);

}  // namespace tratta
