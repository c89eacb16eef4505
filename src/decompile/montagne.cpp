// The montagna stretches told back from the segments' classes and markers.
//
// A stretch gives its class to segments round(inizio / 50) to round(fine /
// 50 - 1) and, with markers, a marker to every fourth of them that holds no
// event yet; a later event takes the marker's place. A stretch that starts
// within 150 m of the end of the record before it is class 3. So a run of
// segments of one class is one stretch, or several where the markers fall
// out of step; a stretch of another class than 3 close behind the one
// before is preceded by a record that places nothing, whose end is far
// enough back. The list of stretches holds 80 records.
#include "decompile/recupero.h"
#include "model/segmento.h"

namespace tratta {

namespace {

/// What a segment says of a marker: one stands there, none can, or an
/// event stands there, which either hides one or stood first.
enum class Marcatore : uint8_t { kSi, kNo, kForse };

struct Tratto {
  int64_t primo, ultimo;
  uint8_t classe;
  bool marcatori;
};

/// The stretches of the run `primo` to `ultimo` of one class: each starts
/// where the one before ended, and with markers where a marker stands four
/// segments on from its start, every fourth segment after it an event or a
/// marker.
void tratti_della_serie(const std::vector<Marcatore>& m, int64_t primo, int64_t ultimo,
                        uint8_t classe, std::vector<Tratto>& out) {
  int64_t x = primo;
  while (x <= ultimo) {
    int64_t marcatore = x;
    while (marcatore <= ultimo && m[static_cast<size_t>(marcatore)] != Marcatore::kSi) ++marcatore;
    if (marcatore > ultimo) {
      out.push_back({x, ultimo, classe, false});
      return;
    }
    // The stretch with this marker starts three segments before it at the
    // latest, and as early as every fourth segment before the marker allows.
    int64_t inizio = marcatore - 3;
    if (inizio < x) {
      // No stretch of its own fits: the marker stays unsaid.
      out.push_back({x, marcatore, classe, false});
      x = marcatore + 1;
      continue;
    }
    while (inizio - 4 >= x && m[static_cast<size_t>(inizio - 1)] != Marcatore::kNo) inizio -= 4;
    if (inizio > x) out.push_back({x, inizio - 1, classe, false});
    int64_t fine = inizio;
    while (fine + 1 <= ultimo) {
      const int64_t q = fine + 1;
      const bool quarto = (q - inizio) % 4 == 3;
      const Marcatore mq = m[static_cast<size_t>(q)];
      if (quarto ? mq == Marcatore::kNo : mq == Marcatore::kSi) break;
      fine = q;
    }
    out.push_back({inizio, fine, classe, true});
    x = fine + 1;
  }
}

/// The class as a record gives it: with markers 10 more; without, a class
/// above 10 from a negative number, whose low 8 bits it keeps.
int64_t codice_classe(const Tratto& t) {
  if (t.marcatori) return t.classe == 0 ? 266 : int64_t{t.classe} + 10;
  return t.classe > 10 ? int64_t{t.classe} - 256 : t.classe;
}

}  // namespace

void recupera_montagne(const std::vector<Segmento>& segmenti, RecordRecuperati& r) {
  const int64_t n = static_cast<int64_t>(segmenti.size());
  std::vector<Marcatore> m(segmenti.size());
  for (size_t k = 0; k < segmenti.size(); ++k)
    m[k] = segmenti[k].tipo == kMarcaMontagna ? Marcatore::kSi
           : segmenti[k].tipo == kNessuno     ? Marcatore::kNo
                                              : Marcatore::kForse;
  std::vector<Tratto> tratti;
  for (int64_t k = 0; k < n;) {
    const uint8_t classe = segmenti[static_cast<size_t>(k)].classe_montagna;
    int64_t fine = k;
    bool con_marcatore = m[static_cast<size_t>(k)] == Marcatore::kSi;
    while (fine + 1 < n && segmenti[static_cast<size_t>(fine + 1)].classe_montagna == classe) {
      ++fine;
      con_marcatore = con_marcatore || m[static_cast<size_t>(fine)] == Marcatore::kSi;
    }
    // Segments of class 0 are no stretch, unless a marker says otherwise.
    if (classe != 0 || con_marcatore) tratti_della_serie(m, k, fine, classe, tratti);
    k = fine + 1;
  }

  // Records in order, a record that places nothing where a stretch must not
  // follow the one before; at most 80, the stretches first.
  struct Riga {
    int64_t inizio, fine, codice;
  };
  std::vector<Riga> righe;
  size_t vuote = 0;
  for (size_t i = 0; i < tratti.size(); ++i) {
    const Tratto& t = tratti[i];
    const int64_t inizio = posizione_di_segmento(t.primo);
    if (!righe.empty() && inizio - righe.back().fine <= 150 && t.classe != 3) {
      // Far enough behind: the next record does not follow it.
      righe.push_back({inizio - 200, inizio - 200, 0});
      ++vuote;
    }
    righe.push_back({inizio, posizione_di_segmento(t.ultimo + 1), codice_classe(t)});
  }
  if (righe.size() > kCapacitaMontagne) {
    // Fewer records than stretches said: the empty ones go first, then the
    // last stretches.
    std::vector<Riga> meno;
    size_t da_togliere = righe.size() - kCapacitaMontagne;
    for (const Riga& riga : righe) {
      if (da_togliere > 0 && riga.inizio == riga.fine && vuote > 0) {
        --da_togliere;
        continue;
      }
      meno.push_back(riga);
    }
    meno.resize(std::min<size_t>(meno.size(), kCapacitaMontagne));
    righe = std::move(meno);
  }
  for (const Riga& riga : righe) {
    r.linea.push_back({TipoRecord::kMontagna, {riga.inizio, riga.fine, riga.codice}});
    if (riga.inizio == riga.fine)
      r.linea.back().nota = "a stretch of no segment: the next one keeps its own class";
  }
}

}  // namespace tratta
