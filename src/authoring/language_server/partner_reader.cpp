#include "authoring/language_server/partner_reader.h"

#include "compile/file_descriptions.h"
#include "platform/platform.h"
#include "reader/description_source.h"

namespace tratta {

FileLetto leggi_da_disco(const std::filesystem::path& p, bool linea) {
  // As compile reads a description, within the same bound; a FIFO or a
  // device is refused, never waited for or read without end.
  FileLetto f;
  std::string byte;
  const LetturaDescrizione l =
      leggi_descrizione(OrigineDescrizione(p), linea ? Descrizione::kLinea : Descrizione::kTreno,
                        kLimiteDescrizione, platform::ReadKinds::kRegularOnly, byte);
  f.guasto = l.guasto;
  if (l.guasto.empty() && l.presente) f.byte = std::move(byte);
  return f;
}

}  // namespace tratta
