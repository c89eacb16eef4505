/*
 * Turns a request's document and position into the line it points at, read from the open buffer or
 * the disk, and the record its first field names, picked among the line or train description's
 * records as the path says.
 */
#include "authoring/language_server/punto.h"

#include <vector>

#include "authoring/language_server/file_uri.h"
#include "authoring/language_server/record_line.h"
#include "authoring/language_server/utf16_position.h"

namespace tratta {

std::optional<Punto> punto(const ServerState& s, const nlohmann::json& params) {
  const std::optional<std::filesystem::path> p =
      path_from_uri(params.at("textDocument").at("uri").get<std::string>());
  if (!p) return std::nullopt;
  const std::vector<std::string> r = s.righe_di(*p);
  const int n = position_number(params.at("position").at("line"));
  // A negative line, or one past the last, gives nothing rather than an index out of range.
  if (n < 0 || n >= static_cast<int>(r.size())) return std::nullopt;
  Punto out{*p, r[static_cast<size_t>(n)], n, nullptr};
  out.record = record_della_riga(out.riga, record_della_descrizione(s.descrive_linea(*p)));
  return out;
}

}  // namespace tratta
