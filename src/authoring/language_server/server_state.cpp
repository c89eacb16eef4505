#include "authoring/language_server/server_state.h"

#include "authoring/language_server/record_line.h"
#include "model/windows1252.h"

namespace tratta {

FileLetto ServerState::testo_di(const std::filesystem::path& p) const {
  const std::string* testo = documenti.testo(p);
  if (!testo) return leggi_file(p, descrive_linea(p));
  // The descriptions are Windows-1252 text: the editor's Unicode goes
  // into it as the file would hold it.
  if (std::optional<std::string> byte = encode_windows1252(*testo)) return {byte, {}};
  return {*testo, {}};
}

std::vector<std::string> ServerState::righe_di(const std::filesystem::path& p) const {
  if (const std::string* testo = documenti.testo(p)) return righe(*testo);
  const FileLetto f = leggi_file(p, descrive_linea(p));
  return righe(f.byte ? decode_windows1252(*f.byte) : std::string());
}

}  // namespace tratta
