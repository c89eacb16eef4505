/*
 * Encodes the 87 train slots into one string and decodes them back with a cursor that moves past
 * each record, its name included. The encoder first reserves the exact total: 34 bytes plus the
 * name's bytes for each slot. The decoder stops at the first record that runs out of bytes. After
 * slot 86 it treats any remaining byte as a fault.
 */
#include "model/file_treno.h"

namespace tratta {

std::string codifica_file_treno(const RouteModel& modello) {
  size_t totale = 0;
  for (const Voce& v : modello.voci) totale += kByteVoceFissi + v.nome.size();
  std::string out;
  out.reserve(totale);
  for (const Voce& v : modello.voci) put_record(out, v, kCampiVoce);
  return out;
}

Decodificato<std::array<Voce, kNumeroVoci>> decodifica_file_treno(std::string_view byte,
                                                                  std::string_view file) {
  Decodificato<std::array<Voce, kNumeroVoci>> d;
  ByteCursor c(byte);
  for (int slot = 0; slot < kNumeroVoci; ++slot) {
    const size_t inizio = c.offset();
    if (!get_record(c, d.valore[static_cast<size_t>(slot)], kCampiVoce)) {
      // The offset is where the slot's record starts, not where the bytes ran out: a file cut 17
      // bytes into slot 86 reports 2937.
      d.difetto = ErroreDecodifica(file, inizio,
                                  "the record of slot " + std::to_string(slot) +
                                      " runs past the end of the file (a train file holds " +
                                      std::to_string(kNumeroVoci) + " records, slots 0 to " +
                                      std::to_string(kNumeroVoci - 1) + ", of " +
                                      std::to_string(kByteVoceFissi) + " bytes and a name each)");
      return d;
    }
  }
  // The slots are read even when bytes are left over, and the fault then points at the first extra
  // byte.
  if (!c.at_end()) {
    d.difetto =
        ErroreDecodifica(file, c.offset(),
                         std::to_string(c.remaining()) + (c.remaining() == 1 ? " byte" : " bytes") +
                             " left over after slot " + std::to_string(kNumeroVoci - 1) +
                             ", the last slot of a train file");
  }
  return d;
}

}  // namespace tratta
