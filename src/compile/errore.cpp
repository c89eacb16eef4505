/*
 * Shows the catalogue text for the fatal number, then ends with status 1.
 */
#include "compile/errore.h"

#include "model/catalogo_codici.h"
#include "platform/platform.h"

namespace tratta {

void errore(int32_t numero) {
  platform::message_box(testo_errore_fatale(numero));
  platform::end_program(1);
}

}  // namespace tratta
