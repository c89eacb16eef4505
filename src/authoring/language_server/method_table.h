// The methods the server takes, in one table: each method's handler, when
// in the talk it may come, whether it is answered, and what it adds to the
// capabilities that the initialize result announces. A feature is one row.
#pragma once

#include <chrono>
#include <span>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "authoring/language_server/server_state.h"

namespace tratta {

/// What a handler is given: the state, the message's parameters, the time
/// it came, and where to put the messages to send after the answer.
struct MethodCall {
  ServerState& stato;
  const nlohmann::json& params;
  std::chrono::steady_clock::time_point adesso;
  std::vector<nlohmann::json>& uscita;
};

/// When in the talk a method may come.
enum class Stage {
  kAlways,            ///< even before initialize and after shutdown
  kUninitialized,     ///< before initialize too, never after shutdown
  kInitialized,       ///< after initialize, before shutdown
};

struct Method {
  std::string_view name;
  Stage stage;
  /// Answered with its handler's result (as a request is); else the
  /// handler's result is dropped.
  bool answers;
  nlohmann::json (*handler)(MethodCall& call);
  /// What the method adds to the server's capabilities, as JSON merged
  /// into them; empty for nothing.
  std::string_view capability;
};

std::span<const Method> methods();
/// The row of `name`; nullptr for a method the server does not take.
const Method* find_method(std::string_view name);
/// The capabilities of the initialize result: every row's merged.
nlohmann::json capabilities();

}  // namespace tratta
