// The general values told back from their slots: the line description's
// header and the train description's general records.
#include <algorithm>
#include <array>
#include <vector>

#include "decompile/recupero.h"
#include "model/segmento.h"
#include "reader/field_reader.h"
#include "reader/progressive_ordina.h"

namespace tratta {

namespace {

/// A mileage change as its record gives it: position, mileage, flag.
struct Progressiva {
  int32_t inizio = 0, fine = 0, posizione = 0;
  bool operator==(const Progressiva&) const = default;
};

Progressiva di(const Voce& v) { return {v.inizio, v.fine, v.posizione}; }

/// The three records ("tre", "due", "uno", read into slots 81, 82 and 83)
/// from which the reader's ordering leaves `voluti` in slots 81 to 83: the
/// ordered rows, their flag's 100 m taken back, in the order that sorts
/// back into them. The rows as they stand when no order does.
std::array<Progressiva, 3> progressive_lette(const std::array<Progressiva, 3>& voluti) {
  std::array<Progressiva, 3> righe = voluti;
  for (Progressiva& p : righe)
    if (p.posizione == 1) p.fine = static_cast<int32_t>(int64_t{p.fine} - 100);
  // As an author numbers them: the first change along the route is "uno",
  // rows of zeros after the others. That order is tried first, then any.
  std::array<int, 3> preferito{0, 1, 2};
  std::stable_sort(preferito.begin(), preferito.end(), [&](int a, int b) {
    const Progressiva& pa = righe[static_cast<size_t>(a)];
    const Progressiva& pb = righe[static_cast<size_t>(b)];
    const bool za = pa == Progressiva(), zb = pb == Progressiva();
    if (za != zb) return zb;
    return pa.inizio < pb.inizio;
  });
  // "uno" is read into slot 83, "tre" into slot 81.
  std::reverse(preferito.begin(), preferito.end());
  std::vector<std::array<int, 3>> ordini{preferito};
  std::array<int, 3> ordine{0, 1, 2};
  do ordini.push_back(ordine);
  while (std::next_permutation(ordine.begin(), ordine.end()));
  for (const std::array<int, 3>& o : ordini) {
    RouteModel m;
    for (int k = 0; k < 3; ++k) {
      Voce& v = m.voci[static_cast<size_t>(kVoceProgressivaTre + k)];
      const Progressiva& p = righe[static_cast<size_t>(o[static_cast<size_t>(k)])];
      v.inizio = p.inizio;
      v.fine = p.fine;
      v.posizione = p.posizione;
    }
    try {
      progressive_ordina(m);
    } catch (const ErroreLettura&) {
      continue;
    }
    bool uguali = true;
    for (int k = 0; k < 3; ++k)
      uguali = uguali && di(m.voci[static_cast<size_t>(kVoceProgressivaTre + k)]) ==
                             voluti[static_cast<size_t>(k)];
    if (!uguali) continue;
    std::array<Progressiva, 3> lette;
    for (int k = 0; k < 3; ++k)
      lette[static_cast<size_t>(k)] = righe[static_cast<size_t>(o[static_cast<size_t>(k)])];
    return lette;
  }
  return voluti;
}

}  // namespace

void recupera_generali(const std::array<Voce, kNumeroVoci>& voci, size_t segmenti,
                       RecordRecuperati& r) {
  const Voce& percorso = voci[kVoceGeneraliPercorso];
  const Voce& linea = voci[kVoceGeneraliLinea];
  const Voce& treno = voci[kVoceGeneraliTreno];
  int64_t lunghezza = percorso.fine;
  const int64_t ultimo = static_cast<int64_t>(segmenti) - 1;
  if (segmento_di_tratto(lunghezza + kMetriOltreIlPercorso) != ultimo || lunghezza > kMetriPercorso)
    lunghezza = posizione_di_segmento(ultimo) - kMetriOltreIlPercorso;
  r.linea.push_back({TipoRecord::kLunghezzaPercorso, {lunghezza}});

  const std::array<Progressiva, 3> lette =
      progressive_lette({di(voci[kVoceProgressivaTre]), di(voci[kVoceProgressivaDue]),
                         di(voci[kVoceProgressivaUno])});
  const TipoRecord progressive[] = {TipoRecord::kProgressivaUno, TipoRecord::kProgressivaDue,
                                    TipoRecord::kProgressivaTre};
  for (int k = 0; k < 3; ++k) {
    // "uno" is read into slot 83, "tre" into slot 81.
    const Progressiva& p = lette[static_cast<size_t>(2 - k)];
    r.linea.push_back({progressive[k], {p.inizio, p.fine, p.posizione}});
  }
  r.linea.push_back({TipoRecord::kSfondoUno, {linea.inizio}});
  r.linea.push_back({TipoRecord::kSfondoDue, {linea.posizione}});
  r.linea.push_back({TipoRecord::kSfondoTre, {linea.fine}});
  if (treno.inizio != 0 || treno.fine != 0 || treno.posizione != 0) {
    // The codes are a digit of the keyword, 4 taken first; with no end,
    // the count is 0 whatever the keyword says.
    r.linea.push_back(
        {TipoRecord::kRipetizioneSegnali,
         {treno.inizio, treno.fine},
         std::nullopt,
         treno.posizione == 4 ? "ripetizione segnali 4 codici" : "ripetizione segnali 9 codici"});
  }

  r.treno.push_back({TipoRecord::kNumeroVetture, {percorso.posizione}});
  r.treno.push_back({TipoRecord::kMassaFrenata, {percorso.inizio}});
  r.treno.push_back({TipoRecord::kSabbia, {treno.d2_a}});
  r.treno.push_back({TipoRecord::kOrologio, {treno.d1_b, treno.d2_b, treno.d3_b}});
}

}  // namespace tratta
