#include "model/file_linea.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "model/planimetria.h"
#include "platform/platform.h"

namespace tratta {

namespace {

/// Reads one element; nothing, with the reason in `perche`, when its tag is
/// unknown or the file ends inside it.
std::optional<ElementoPlanimetria> leggi_elemento(ByteCursor& c, std::string& perche) {
  uint16_t tag = 0;
  if (!c.get_u16(tag)) {
    perche = "the file ends inside an element's tag";
    return std::nullopt;
  }
  ElementoPlanimetria e;
  bool letto = true;
  switch (static_cast<TagPlanimetria>(tag)) {
    case TagPlanimetria::kVuoto:
      break;
    case TagPlanimetria::kIntero16: {
      int16_t v = 0;
      letto = c.get_i16(v);
      e = {TagPlanimetria::kIntero16, static_cast<double>(v)};
      break;
    }
    case TagPlanimetria::kDoppio:
      e.tag = TagPlanimetria::kDoppio;
      letto = c.get_f64(e.valore);
      break;
    default:
      perche = "unknown element tag " + std::to_string(tag) +
               " (a line file holds only 0 empty, 2 integer and 5 double)";
      return std::nullopt;
  }
  if (!letto) {
    perche = "the file ends inside the value of an element with tag " + std::to_string(tag);
    return std::nullopt;
  }
  return e;
}

/// Bytes of the line file read at a time for each axis.
constexpr size_t kBytePezzoLettura = 128 * 1024;
/// Metres handed over at a time.
constexpr size_t kMetriPerVolta = 2048;

/// One axis of a line file as it is walked: its bytes, a piece at a time,
/// decoded into elements.
class AsseLetto {
 public:
  AsseLetto(uint64_t inizio, uint64_t fine, const LetturaPosizionata& leggi)
      : buffer_(new char[kBytePezzoLettura + byte_elemento(TagPlanimetria::kDoppio)]),
        prossimo_(inizio),
        fine_(fine),
        leggi_(leggi) {
    platform::prepare_memory(
        buffer_.get(),
        static_cast<size_t>(std::min<uint64_t>(
            fine - inizio, kBytePezzoLettura + byte_elemento(TagPlanimetria::kDoppio))));
  }

  bool finito() const { return at_ == pieno_ && prossimo_ == fine_; }

  /// Decodes up to `n` elements into `e`; gives how many (fewer only at the
  /// axis's end), or nothing when the walk cannot go on (`esito` says why).
  std::optional<size_t> elementi(ElementoPlanimetria* e, size_t n, EsitoScorrimento& esito) {
    size_t fatti = 0;
    while (fatti < n) {
      // Computed points one after another, as many as the buffer holds.
      constexpr size_t kDoppio = byte_elemento(TagPlanimetria::kDoppio);
      const size_t pronti = std::min(n - fatti, (pieno_ - at_) / kDoppio);
      const char* q = buffer_.get() + at_;
      size_t k = 0;
      constexpr uint16_t kTagDoppio = static_cast<uint16_t>(TagPlanimetria::kDoppio);
      while (k < pronti && decode_u16(q + k * kDoppio) == kTagDoppio) {
        e[fatti + k] = {TagPlanimetria::kDoppio, decode_f64(q + k * kDoppio + 2)};
        ++k;
      }
      fatti += k;
      at_ += k * kDoppio;
      if (fatti == n) break;
      if (pieno_ - at_ < byte_elemento(TagPlanimetria::kDoppio) && prossimo_ < fine_ &&
          !riempi(esito))
        return std::nullopt;
      if (at_ == pieno_) break;
      const char* p = buffer_.get() + at_;
      const size_t resto = pieno_ - at_;
      if (resto < 2) return altra_forma(esito);
      const uint16_t tag = decode_u16(p);
      if (tag == static_cast<uint16_t>(TagPlanimetria::kDoppio)) {
        if (resto < byte_elemento(TagPlanimetria::kDoppio)) return altra_forma(esito);
        e[fatti] = {TagPlanimetria::kDoppio, decode_f64(p + 2)};
      } else if (tag == static_cast<uint16_t>(TagPlanimetria::kVuoto)) {
        e[fatti] = {};
      } else if (tag == static_cast<uint16_t>(TagPlanimetria::kIntero16)) {
        if (resto < byte_elemento(TagPlanimetria::kIntero16)) return altra_forma(esito);
        const int16_t v = static_cast<int16_t>(decode_u16(p + 2));
        e[fatti] = {TagPlanimetria::kIntero16, static_cast<double>(v)};
      } else {
        return altra_forma(esito);
      }
      at_ += byte_elemento(e[fatti].tag);
      ++fatti;
    }
    return fatti;
  }

 private:
  static std::optional<size_t> altra_forma(EsitoScorrimento& esito) {
    esito = EsitoScorrimento::kAltraForma;
    return std::nullopt;
  }

  /// The bytes not decoded yet to the buffer's start, then the next piece.
  bool riempi(EsitoScorrimento& esito) {
    const size_t resto = pieno_ - at_;
    std::copy(buffer_.get() + at_, buffer_.get() + pieno_, buffer_.get());
    const size_t n = static_cast<size_t>(std::min<uint64_t>(kBytePezzoLettura, fine_ - prossimo_));
    if (!leggi_(prossimo_, buffer_.get() + resto, n)) {
      esito = EsitoScorrimento::kNonLetto;
      return false;
    }
    prossimo_ += n;
    at_ = 0;
    pieno_ = resto + n;
    return true;
  }

  std::unique_ptr<char[]> buffer_;
  size_t at_ = 0, pieno_ = 0;
  uint64_t prossimo_, fine_;
  const LetturaPosizionata& leggi_;
};

}  // namespace

EsitoScorrimento scorri_file_linea(uint64_t byte, const LetturaPosizionata& leggi,
                                   const MetriPlanimetria& metri) {
  if (byte == 0 || byte % 2 != 0) return EsitoScorrimento::kAltraForma;
  AsseLetto assi[2] = {AsseLetto(0, byte / 2, leggi), AsseLetto(byte / 2, byte, leggi)};
  std::vector<ElementoPlanimetria> x(kMetriPerVolta), y(kMetriPerVolta);
  EsitoScorrimento esito = EsitoScorrimento::kLetto;
  for (;;) {
    const std::optional<size_t> n0 = assi[0].elementi(x.data(), kMetriPerVolta, esito);
    if (!n0) return esito;
    const std::optional<size_t> n1 = assi[1].elementi(y.data(), *n0, esito);
    if (!n1) return esito;
    // The two axes end together, or this is not a file the plan wrote.
    if (*n1 != *n0 || assi[0].finito() != assi[1].finito()) return EsitoScorrimento::kAltraForma;
    if (*n0 > 0) metri(x.data(), y.data(), *n0);
    if (assi[0].finito()) return EsitoScorrimento::kLetto;
  }
}

size_t FileLinea::conta(TagPlanimetria tag) const {
  size_t n = 0;
  for (const auto& asse : assi)
    for (const ElementoPlanimetria& e : asse) n += e.tag == tag;
  return n;
}

std::string codifica_file_linea(const Planimetria& planimetria) { return planimetria.file_linea(); }

Decodificato<FileLinea> decodifica_file_linea(std::string_view byte, std::string_view file) {
  Decodificato<FileLinea> d;
  if (byte.empty()) {
    d.difetto =
        ErroreDecodifica(file, 0, "the file is empty: a line file holds the plan's two axes");
    return d;
  }
  // First count the elements: the file does not say where axis 1 begins,
  // only that both axes have the same length.
  std::string perche;
  size_t elementi = 0;
  for (ByteCursor c(byte); !c.at_end(); ++elementi) {
    const size_t inizio = c.offset();
    if (!leggi_elemento(c, perche)) {
      d.difetto = ErroreDecodifica(file, inizio, perche);
      return d;
    }
  }
  if (elementi % 2 != 0) {
    d.difetto = ErroreDecodifica(file, byte.size(),
                                "the two axes of the plan differ in length: the file holds " +
                                    std::to_string(elementi) + " elements, an odd number");
    return d;
  }
  if (elementi / 2 - 1 > static_cast<size_t>(INT32_MAX)) {
    d.difetto = ErroreDecodifica(file, 0, "the plan is longer than any route");
    return d;
  }
  ByteCursor c(byte);
  for (auto& asse : d.valore.assi) {
    asse.resize(elementi / 2);
    for (ElementoPlanimetria& e : asse) e = leggi_elemento(c, perche).value();  // checked above
  }
  return d;
}

}  // namespace tratta
