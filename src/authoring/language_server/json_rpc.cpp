#include "authoring/language_server/json_rpc.h"

namespace tratta {

namespace {

constexpr int kLogError = 1;

}  // namespace

DecodedMessage decode_message(std::string_view bytes) {
  Json m = Json::parse(bytes, nullptr, false);
  if (m.is_discarded()) return error_response(nullptr, kParseError, "the message is not JSON");
  if (!m.is_object() || !m.contains("method") || !m["method"].is_string()) {
    // A response of the editor to nothing this server asked: passed over.
    if (m.is_object() && m.contains("id") && !m.contains("method")) return std::monostate{};
    return error_response(m.is_object() && m.contains("id") ? m["id"] : Json(nullptr),
                          kInvalidRequest, "not a request or a notification");
  }
  // The id comes back in the response: only the kinds the protocol gives
  // it (a nested value would be written back as deep as it came).
  if (m.contains("id") && !m["id"].is_string() && !m["id"].is_number() && !m["id"].is_null())
    return error_response(nullptr, kInvalidRequest, "an id must be a number or a string");
  IncomingMessage out;
  out.method = m["method"].get<std::string>();
  out.is_request = m.contains("id");
  if (out.is_request) out.id = m["id"];
  out.params = m.value("params", Json::object());
  return out;
}

Json response(const Json& id, Json result) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}};
}

Json error_response(const Json& id, int code, const std::string& message) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}};
}

Json notification(const std::string& method, Json params) {
  return {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
}

Json log_message(const std::string& text) {
  return notification("window/logMessage", {{"type", kLogError}, {"message", text}});
}

}  // namespace tratta
