/*
 * Turns the route's segments into the route file and back, in pieces of at most 1092 records
 * (16380 bytes). The writer encodes each piece into one reused string and hands it to the caller's
 * positioned write. The in-memory encoder is that same writer with a sink that appends, so both
 * give the same bytes. The two decoders share one path too: the in-memory one wraps its bytes in a
 * reader that copies, and the streaming one checks the file size before it reads any record.
 */
#include "model/file_percorso.h"

#include <algorithm>
#include <optional>

#include "platform/platform.h"

namespace tratta {

namespace {

/// Records in one piece: 16 KiB or less, so that the buffer stays in cache.
constexpr size_t kRecordPerPezzo = 16384 / kByteRecordPercorso;

}  // namespace

void scrivi_file_percorso(const RouteModel& modello, const PositionedWrite& scrivi) {
  std::string pezzo;
  pezzo.reserve(kRecordPerPezzo * kByteRecordPercorso);
  uint64_t offset = 0;
  const std::vector<Segmento>& segmenti = modello.segmenti;
  // With 2500 segments the pieces hold 1092, 1092 and 316 records, written at offsets 0, 16380 and
  // 32760.
  for (size_t i = 0; i < segmenti.size(); i += kRecordPerPezzo) {
    pezzo.clear();
    const size_t fine = std::min(segmenti.size(), i + kRecordPerPezzo);
    for (size_t j = i; j < fine; ++j) put_record(pezzo, segmenti[j], kCampiSegmento);
    scrivi(offset, pezzo);
    offset += pezzo.size();
  }
}

std::string codifica_file_percorso(const RouteModel& modello) {
  std::string out;
  out.reserve(modello.segmenti.size() * kByteRecordPercorso);
  // The offset can be ignored because the pieces arrive in file order, each starting where the
  // last one ended.
  scrivi_file_percorso(modello, [&out](uint64_t, std::string_view pezzo) { out += pezzo; });
  return out;
}

namespace {

/// Why `byte` bytes cannot be a route file: none, or not a whole number of
/// records.
std::optional<ErroreDecodifica> dimensione_sbagliata(uint64_t byte, std::string_view file) {
  const std::string record = std::to_string(kByteRecordPercorso) + "-byte segment record";
  if (byte == 0)
    return ErroreDecodifica(file, 0,
                            "the file is empty: a route file holds at least one " + record);
  // An 80116-byte file leaves 1 byte over, reported at offset 80115, where the incomplete record
  // begins.
  if (const uint64_t resto = byte % kByteRecordPercorso; resto != 0)
    return ErroreDecodifica(file, byte - resto,
                            "a route file is a whole number of " + record + "s, but " +
                                std::to_string(byte) + " bytes leave " + std::to_string(resto) +
                                " over from here");
  return std::nullopt;
}

}  // namespace

Decodificato<std::vector<Segmento>> decodifica_file_percorso(std::string_view byte,
                                                             std::string_view file) {
  Decodificato<std::vector<Segmento>> d;
  // Bytes in memory are always read.
  decodifica_file_percorso(
      byte.size(),
      [&](uint64_t offset, char* into, size_t n) {
        std::copy_n(byte.data() + offset, n, into);
        return true;
      },
      file, d);
  return d;
}

bool decodifica_file_percorso(uint64_t byte, const LetturaPosizionata& leggi, std::string_view file,
                              Decodificato<std::vector<Segmento>>& d) {
  d = {};
  // A wrong size is a decoding result, not a failed read, so this returns true with the fault set
  // and no segments.
  if ((d.difetto = dimensione_sbagliata(byte, file))) return true;
  const size_t n = static_cast<size_t>(byte / kByteRecordPercorso);
  d.valore.reserve(n);
  platform::prepare_memory(d.valore.data(), n * sizeof(Segmento));
  // The size was checked above: every record is whole.
  char pezzo[kRecordPerPezzo * kByteRecordPercorso];
  for (size_t i = 0; i < n; i += kRecordPerPezzo) {
    const size_t record = std::min(kRecordPerPezzo, n - i);
    // Each read asks for whole records only, at the byte where record i starts.
    if (!leggi(i * kByteRecordPercorso, pezzo, record * kByteRecordPercorso)) return false;
    ByteCursor c(std::string_view(pezzo, record * kByteRecordPercorso));
    for (size_t k = 0; k < record; ++k) get_record(c, d.valore.emplace_back(), kCampiSegmento);
  }
  return true;
}

}  // namespace tratta
