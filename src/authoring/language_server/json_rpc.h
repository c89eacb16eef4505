// The envelope of the editor's protocol, JSON-RPC 2.0: a message taken
// apart into its method, id and parameters, and the messages this server
// sends built whole (a response, an error response, a notification, a log
// line for the editor), with the protocol's error codes.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

namespace tratta {

using Json = nlohmann::json;

// The protocol's error codes.
inline constexpr int kParseError = -32700;
inline constexpr int kInvalidRequest = -32600;
inline constexpr int kMethodNotFound = -32601;
inline constexpr int kInvalidParams = -32602;
inline constexpr int kInternalError = -32603;
inline constexpr int kServerNotInitialized = -32002;

/// A request (it has an id, and is answered) or a notification.
struct IncomingMessage {
  std::string method;
  bool is_request = false;
  Json id;      // null for a notification
  Json params;  // an empty object when the message has none
};

/// What a message's bytes hold: a request or a notification; an error
/// response to send back (not JSON, not a message, an id of a kind the
/// protocol does not give); or nothing to answer (the editor's response to
/// a request this server never made).
using DecodedMessage = std::variant<IncomingMessage, Json, std::monostate>;
DecodedMessage decode_message(std::string_view bytes);

Json response(const Json& id, Json result);
Json error_response(const Json& id, int code, const std::string& message);
Json notification(const std::string& method, Json params);
/// A window/logMessage notification of an error, for the editor's log.
Json log_message(const std::string& text);

}  // namespace tratta
