/*
 * Splits a text into lines and a line into comma fields, reads a field as a whole number, and
 * picks the record a line's first field names. righe and campi each return at least one element,
 * so callers may take front() of their result.
 */
#include "authoring/language_server/record_line.h"

#include <charconv>
#include <system_error>

#include "model/windows1252.h"

namespace tratta {

std::vector<std::string> righe(std::string_view testo) {
  std::vector<std::string> out;
  // A text ending in a newline yields a last empty line: "a\n" gives {"a", ""}.
  for (;;) {
    const std::size_t a_capo = testo.find('\n');
    std::string_view r = testo.substr(0, a_capo);
    // Only one carriage return before each newline is dropped, so CRLF ends read as LF ends.
    if (!r.empty() && r.back() == '\r') r.remove_suffix(1);
    out.emplace_back(r);
    if (a_capo == std::string_view::npos) return out;
    testo.remove_prefix(a_capo + 1);
  }
}

std::string_view spoglia(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::vector<std::string_view> campi(std::string_view riga) {
  std::vector<std::string_view> out;
  for (;;) {
    const std::size_t v = riga.find(',');
    out.push_back(spoglia(riga.substr(0, v)));
    if (v == std::string_view::npos) return out;
    riga.remove_prefix(v + 1);
  }
}

std::optional<int64_t> numero(std::string_view s) {
  int64_t v = 0;
  const auto [fine, e] = std::from_chars(s.data(), s.data() + s.size(), v);
  // A leading '+', blanks or trailing text make it fail: for "12x", from_chars stops at the x, so
  // nothing is returned.
  if (e != std::errc() || fine != s.data() + s.size()) return std::nullopt;
  return v;
}

const DefinizioneRecord* record_della_riga(std::string_view riga,
                                           std::span<const DefinizioneRecord> records) {
  const std::string_view chiave = campi(riga).front();
  if (chiave.empty() || chiave.front() == '[' || chiave.front() == '-') return nullptr;
  // The keyword is tested as the reader tests the file's Windows-1252 bytes.
  const std::optional<std::string> byte = encode_windows1252(chiave);
  // A keyword with no Windows-1252 form is tested as its UTF-8 bytes.
  const std::string campo = byte ? *byte : std::string(chiave);
  const DefinizioneRecord* trovato = nullptr;
  for (const DefinizioneRecord& r : records) {
    if (!campo_nomina(r, campo)) continue;
    // When several records take the field, the one with the lowest turno wins; on a tie the first
    // in the span stays.
    if (!trovato || r.turno < trovato->turno) trovato = &r;
  }
  return trovato;
}

std::string firma_record(const DefinizioneRecord& r) {
  std::string out(r.nome);
  for (const CampoRecord& c : r.campi) out += ", " + std::string(c.nome);
  return out;
}

std::span<const DefinizioneRecord> record_della_descrizione(bool linea) {
  return linea ? record_linea() : record_di(Parte::kTreno);
}

}  // namespace tratta
