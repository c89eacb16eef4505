// The diagnostics of a pair: both descriptions compiled together in
// memory, never writing a file, and the diagnostic and the warnings
// published on the lines they name, on the right document of the two; a
// document whose diagnostics were mended is published empty.
#pragma once

#include <chrono>
#include <filesystem>
#include <vector>

#include <nlohmann/json.hpp>

#include "authoring/language_server/server_state.h"

namespace tratta {

/// Compiles pair `c` and gives the publishDiagnostics notifications of its
/// documents; keeps what it compiled in `s`.
std::vector<nlohmann::json> diagnostics(ServerState& s, const CoppiaDescrizioni& c);

/// Compiles the pairs whose time has come by `adesso`: their diagnostics,
/// and a line for the editor's log for a pair whose compile failed.
std::vector<nlohmann::json> diagnostics_due(ServerState& s,
                                            std::chrono::steady_clock::time_point adesso);

/// Publishes no diagnostics for `file` when it was shown some.
void clear_diagnostics(ServerState& s, const std::filesystem::path& file,
                       std::vector<nlohmann::json>& uscita);

}  // namespace tratta
