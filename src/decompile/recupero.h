// The records of the two descriptions told back from a compiled scenario,
// one kind of thing at a time: the general values from their slots, the
// values that run along the row from the segments, the montagna stretches,
// the point events and the stations. Each step adds its records in the
// order they are to be read; what the files hold that no record can say is
// left to the compile that checks them, which names it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/planimetria.h"
#include "model/route_model.h"
#include "reader/tabella_record.h"

namespace tratta {

/// The numbers of a record in the order the reader reads them, each a
/// number of 32 bits as the reader takes it; at most a station's sixteen,
/// held in place.
class NumeriRecord {
 public:
  NumeriRecord() = default;
  NumeriRecord(std::initializer_list<int64_t> v) {
    for (int64_t x : v) push_back(x);
  }
  void push_back(int64_t v) { valori_.at(n_++) = static_cast<int32_t>(v); }
  template <typename It>
  void append(It da, It a) {
    for (; da != a; ++da) push_back(*da);
  }
  size_t size() const { return n_; }
  int64_t operator[](size_t i) const { return valori_[i]; }
  const int32_t* begin() const { return valori_.data(); }
  const int32_t* end() const { return valori_.data() + n_; }
  bool operator==(const NumeriRecord& o) const {
    return std::equal(begin(), end(), o.begin(), o.end());
  }

 private:
  std::array<int32_t, 16> valori_{};
  uint8_t n_ = 0;
};

/// A record as the decompiler writes it: its kind, whose keyword and fields
/// the table of records gives, its numbers and, for a record that ends in
/// a text, the text (a name of the train file's slots, which outlives it).
struct RecordDescrizione {
  TipoRecord tipo;
  NumeriRecord numeri;
  std::optional<std::string_view> testo{};
  /// The keyword when it says more than the table's name: a curve's side
  /// and class, the codes of the signal repetition.
  std::string_view chiave{};
  /// Why the record stands where it stands or holds what it holds, for the
  /// comment line before it; no comma in it (the reader would take what
  /// follows a comma for a field of its own).
  std::string_view nota{};
};

/// The records of the two descriptions, each in the order it is written.
struct RecordRecuperati {
  std::vector<RecordDescrizione> linea;
  std::vector<RecordDescrizione> treno;
  /// The line's sign records, which close its body after the montagna
  /// stretches, in the order of their slots.
  std::vector<RecordDescrizione> cartelli;
};

/// The header of the line description (length, mileage changes,
/// backgrounds, signal repetition) and the train's general values (coaches,
/// braked mass, sand, clock) from slots 81 to 86. A length that would not
/// give the row its `segmenti` (a foreign file) gives way to one that does.
void recupera_generali(const std::array<Voce, kNumeroVoci>& voci, size_t segmenti,
                       RecordRecuperati& r);

/// The gradients into the line description, the speeds and the adhesion
/// into the train description: one record where the value changes, the
/// last segments of the row filled as the reader's end steps fill them.
void recupera_valori_correnti(const std::vector<Segmento>& segmenti, RecordRecuperati& r);

/// The curve records that draw the plan's stretches, each from where the
/// one before ended; a straight between two curves is the straight part of
/// the second. Curves the reader cannot take (starting past the row's
/// reach, running past 1,000,000 m) are left out.
void recupera_curve(const std::vector<Planimetria::TrattoPlanimetria>& tratti,
                    int64_t ultimo_segmento, RecordRecuperati& r);

/// The montagna stretches: their classes and markers, each stretch after
/// the one before it far enough or as a class 3 stretch, a record that
/// places nothing where a stretch must not count as following another.
void recupera_montagne(const std::vector<Segmento>& segmenti, RecordRecuperati& r);

/// Which segments hold an abatement that the finishing pass puts back by
/// itself, of a route whose segments stand as the files hold them: the pass
/// is run on the row without its stamps and without the abatements of 180
/// that it could have put, and those it does not put again are the
/// author's. The row is lent to the pass, and given back as it was.
std::vector<bool> abbattimenti_del_passo(std::vector<Segmento>& segmenti);

/// The point events and the stations, from the row as the reading left it
/// (the files' `segmenti` without the stamps and the abatements `del_passo`
/// that the finishing pass puts back) and the stations' slots:
/// the line's indicators (into `linea`) and signs (into `cartelli`), the
/// train's stations, slowdowns,
/// signals and abatements, in an order whose approach marks overwrite each
/// other as the row has them, and the events that a station's mark hides
/// where its segment keeps their values.
void recupera_eventi(const std::vector<Segmento>& segmenti, const std::vector<bool>& del_passo,
                     const std::array<Voce, kNumeroVoci>& voci, RecordRecuperati& r);

}  // namespace tratta
