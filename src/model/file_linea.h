// The line file: the ground plan as the simulator reads it.
//
// Every element of the plan in storage order, the metre index fastest:
// axis 0 from metre 0 to the last, then axis 1, the two of equal length,
// with no header or count. An element is a 16-bit tag and the value the tag
// says: nothing for an empty element, a 16-bit integer for a seed, a double
// for a computed point. Every element's offset follows from the tags
// before it.
//
// The plan (planimetria.h) computes the points and puts them into the file
// with the element encoders here, a stretch at a time; the decoder reads a
// whole file back.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/coding.h"
#include "model/errore_decodifica.h"

namespace tratta {

class Planimetria;

/// Type tags of plan elements.
enum class TagPlanimetria : uint16_t { kVuoto = 0, kIntero16 = 2, kDoppio = 5 };

/// Bytes of an element with `tag`: the tag and its value.
constexpr size_t byte_elemento(TagPlanimetria tag) {
  switch (tag) {
    case TagPlanimetria::kVuoto:
      return 2;
    case TagPlanimetria::kIntero16:
      return 4;
    case TagPlanimetria::kDoppio:
      return 10;
  }
  return 0;
}

// The elements, each at `dst`, which has room for its bytes.

inline void codifica_vuoto(char* dst) {
  encode_u16(dst, static_cast<uint16_t>(TagPlanimetria::kVuoto));
}

inline void codifica_intero16(char* dst, int16_t v) {
  encode_u16(dst, static_cast<uint16_t>(TagPlanimetria::kIntero16));
  encode_u16(dst + 2, static_cast<uint16_t>(v));
}

inline void codifica_doppio(char* dst, double v) {
  encode_u16(dst, static_cast<uint16_t>(TagPlanimetria::kDoppio));
  encode_f64(dst + 2, v);
}

/// One element of the plan as the line file holds it.
struct ElementoPlanimetria {
  TagPlanimetria tag = TagPlanimetria::kVuoto;
  double valore = 0.0;  ///< the 16-bit integer or the double; 0 when empty
};

/// The line file's content: the elements of each axis, metre by metre.
struct FileLinea {
  /// Axis 0 and axis 1, each of metri_totali + 1 elements.
  std::array<std::vector<ElementoPlanimetria>, 2> assi;

  int32_t metri_totali() const { return static_cast<int32_t>(assi[0].size()) - 1; }
  /// Elements of both axes that carry `tag`.
  size_t conta(TagPlanimetria tag) const;
};

/// Reads `n` bytes of a file from byte `offset` on into `into`; false when
/// they cannot be read (the reader keeps the reason).
using LetturaPosizionata = std::function<bool(uint64_t offset, char* into, size_t n)>;

/// The elements of the next `n` metres of axis 0 (`x`) and of axis 1 (`y`).
using MetriPlanimetria =
    std::function<void(const ElementoPlanimetria* x, const ElementoPlanimetria* y, size_t n)>;

/// How a walk through a line file ended.
enum class EsitoScorrimento : uint8_t {
  kLetto,       ///< every metre handed over
  kAltraForma,  ///< not the layout the plan writes: decode the file whole
  kNonLetto,    ///< a read through the LetturaPosizionata failed
};

/// Walks the line file of `byte` bytes metre by metre, both axes side by
/// side, as it is read a piece at a time through `leggi`, handing the
/// elements to `metri` in runs, metre 0 first: memory does not grow with
/// the plan's length. The plan writes its axes with the same tags, so axis 1
/// starts at half the file; a file where it does not, or that holds a tag
/// no line file holds or ends inside an element, gives kAltraForma, after
/// some metres may have been handed over: the whole decoder then says what
/// the file holds or where it goes wrong.
EsitoScorrimento scorri_file_linea(uint64_t byte, const LetturaPosizionata& leggi,
                                   const MetriPlanimetria& metri);

/// Bytes of the line file, the whole file in memory (for tests and small
/// plans: the file writer has the plan write its stretches straight into
/// the file).
std::string codifica_file_linea(const Planimetria& planimetria);

/// The plan of a line file: any mix of known tags, the two axes of equal
/// length.
Decodificato<FileLinea> decodifica_file_linea(std::string_view byte, std::string_view file);

}  // namespace tratta
