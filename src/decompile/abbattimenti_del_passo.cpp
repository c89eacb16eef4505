// Which code abatements of a route the finishing pass puts back by itself.
//
// The pass adds abatements of 180 (or lowers one there to 180) before
// signals near a slowdown's warning, before each slowdown start, inside
// slow slowdowns and after their end, each on the first free segment of a
// few; by their bytes they cannot be told from an author's of 180. So the
// pass is run on the row without any abatement of 180: where it puts one
// back the description leaves it out, and one it does not put back is the
// author's. Taking a segment from the pass can move a walk's later steps
// (inside a slowdown each abatement counts from the one before): where the
// pass then puts an abatement that the row does not hold, the last
// abatement it put before that, in the same reach, was the author's, and
// the pass runs again.
#include "decompile/recupero.h"
#include "model/finishing_pass.h"

namespace tratta {

namespace {

/// The furthest a step of the pass reaches from the abatement before it in
/// the same walk: eight segments, one more where it went one late.
constexpr int64_t kPortataPasso = 9;

}  // namespace

std::vector<bool> abbattimenti_del_passo(std::vector<Segmento>& segmenti) {
  const size_t n = segmenti.size();
  // The pass reads and writes a segment's event code and first value only:
  // those of the row, kept while the row is lent to it.
  struct Evento {
    uint8_t tipo;
    int16_t valore1;
  };
  std::vector<Evento> riga(n);
  for (size_t k = 0; k < n; ++k) riga[k] = {segmenti[k].tipo, segmenti[k].valore1};
  const int16_t codice_gara = n > 1 ? segmenti[1].valore2 : 0;
  auto del_valore_del_passo = [](const Evento& e) {
    return e.tipo == kAbbattimento && e.valore1 == kValoreAbbattimento;
  };
  std::vector<bool> del_passo(n, false);
  // Abatements of 180 the pass may have put: taken from the row until the
  // pass shows they are the author's.
  std::vector<bool> dell_autore(n, false);
  RouteModel prova;
  prova.segmenti = std::move(segmenti);
  std::vector<Segmento>& s = prova.segmenti;
  bool trovati = false;
  for (size_t giro = 0; giro <= n && !trovati; ++giro) {
    for (size_t k = 0; k < n; ++k) {
      const bool tolto = del_valore_del_passo(riga[k]) && !dell_autore[k];
      s[k].tipo = tolto ? uint8_t{kNessuno} : riga[k].tipo;
      s[k].valore1 = tolto ? 0 : riga[k].valore1;
    }
    // The pass runs before the stamps of segment 1 are set.
    if (n > 1) s[1].valore1 = s[1].valore2 = 0;
    completa_percorso(prova);
    // The first segment where the pass put an abatement that the row does
    // not hold.
    std::optional<size_t> in_piu;
    for (size_t k = 0; k < n && !in_piu; ++k)
      if (s[k].tipo == kAbbattimento && riga[k].tipo != kAbbattimento) in_piu = k;
    if (!in_piu) {
      for (size_t k = 0; k < n; ++k)
        del_passo[k] = del_valore_del_passo(riga[k]) && !dell_autore[k] &&
                       del_valore_del_passo({s[k].tipo, s[k].valore1});
      trovati = true;
      break;
    }
    // The abatement of 180 the pass put last before it, within reach, was
    // the author's.
    std::optional<size_t> colpevole;
    for (size_t k = *in_piu; k-- > 0 && *in_piu - k <= kPortataPasso;) {
      if (del_valore_del_passo(riga[k]) && !dell_autore[k]) {
        colpevole = k;
        break;
      }
    }
    // Otherwise the pass cannot give this row back: every abatement is the
    // author's, and the compile names what differs.
    if (!colpevole) break;
    dell_autore[*colpevole] = true;
  }
  // The row back as it was lent.
  for (size_t k = 0; k < n; ++k) {
    s[k].tipo = riga[k].tipo;
    s[k].valore1 = riga[k].valore1;
  }
  if (n > 1) s[1].valore2 = codice_gara;
  segmenti = std::move(s);
  if (!trovati) del_passo.assign(n, false);
  return del_passo;
}

}  // namespace tratta
