/*
 * Answers textDocument/completion by reading the document's lines from the server state. It offers
 * nothing after the line's first comma. Otherwise it gives each record of the document's
 * description as a keyword item, whose snippet inserts the record name followed by one numbered
 * placeholder per field.
 */
#include "authoring/language_server/completion.h"

#include <optional>
#include <string>
#include <vector>

#include "authoring/language_server/file_uri.h"
#include "authoring/language_server/record_line.h"
#include "authoring/language_server/utf16_position.h"

namespace tratta {

namespace {

// The protocol's kind of a keyword item, and of a snippet's text.
constexpr int kItemKeyword = 14;
constexpr int kFormatSnippet = 2;

}  // namespace

nlohmann::json completion(const ServerState& s, const nlohmann::json& params) {
  const std::optional<std::filesystem::path> p =
      path_from_uri(params.at("textDocument").at("uri").get<std::string>());
  // A URI that names no file path gets an empty list, not an error.
  if (!p) return nlohmann::json::array();
  const std::vector<std::string> r = s.righe_di(*p);
  const int n = position_number(params.at("position").at("line"));
  const int carattere = position_number(params.at("position").at("character"));
  // A position past the last line skips the comma check, so every keyword is offered.
  if (n >= 0 && n < static_cast<int>(r.size())) {
    const std::string& riga = r[static_cast<size_t>(n)];
    // Keywords only at the start of a line, before its first comma.
    if (riga.substr(0, byte_offset(riga, carattere)).find(',') != std::string::npos)
      return nlohmann::json::array();
  }
  nlohmann::json items = nlohmann::json::array();
  for (const DefinizioneRecord& rec : record_della_descrizione(s.descrive_linea(*p))) {
    std::string snippet(rec.nome);
    int k = 1;
    // Placeholders are numbered from 1 in field order: record A with fields x and y gives "A,
    // ${1:x}, ${2:y}".
    for (const CampoRecord& c : rec.campi)
      snippet += ", ${" + std::to_string(k++) + ":" + std::string(c.nome) + "}";
    items.push_back({{"label", std::string(rec.nome)},
                     {"kind", kItemKeyword},
                     {"detail", firma_record(rec)},
                     {"documentation", {{"kind", "markdown"}, {"value", std::string(rec.frase)}}},
                     {"insertTextFormat", kFormatSnippet},
                     {"insertText", snippet}});
  }
  return items;
}

}  // namespace tratta
