/*
 * Recompiles two descriptions in memory and records each field of the resulting files that differs
 * from a compiled scenario: segments, then train slots, then the plan as curvature stretches.
 * Every difference is counted, but only the first kDifferenzeTenute are kept. The plan walk steps
 * through both stretch lists together and stops at the first metre whose curvature differs.
 */
#include "decompile/confronto.h"

#include <algorithm>
#include <type_traits>

#include "compile/memorizza_percorso.h"
#include "model/file_percorso.h"
#include "model/file_treno.h"
#include "model/segmento.h"
#include "model/windows1252.h"
#include "reader/description_source.h"

namespace tratta {

namespace {

template <typename T>
std::string in_testo(const T& v) {
  // Strings are Windows-1252 bytes, shown quoted in UTF-8. The unary plus makes small integer
  // types such as uint8_t print as numbers rather than characters.
  if constexpr (std::is_same_v<T, std::string>)
    return "'" + decode_windows1252(v) + "'";
  else
    return std::to_string(+v);
}

/// Keeps a difference while there is room, and counts it.
void nota(Confronto& c, Differenza d) {
  // The count grows even once the list is full, so numero_differenze can exceed differenze.size().
  if (c.differenze.size() < kDifferenzeTenute) c.differenze.push_back(std::move(d));
  ++c.numero_differenze;
}

/// Every field of `a` that `b` holds otherwise, named after `record`.
template <typename Record, typename Campi>
void confronta_record(const Record& a, const Record& b, const Campi& campi, const std::string& file,
                      const std::string& record, Confronto& c) {
  for_each_field(campi, [&](const auto& f) {
    // Fields are reached through member pointers. Equal fields add nothing, and each unequal one
    // adds a difference with both values as text.
    if (a.*f.member == b.*f.member) return;
    nota(c, {file, record, std::string(f.name), in_testo(a.*f.member), in_testo(b.*f.member)});
  });
}

/// The turn at metre `m` of a plan of stretches, and whether it is
/// computed at all.
std::optional<double> curvatura_a(const std::vector<Planimetria::TrattoPlanimetria>& tratti,
                                  int64_t m) {
  // Finds the first stretch whose fino is at least m; a stretch covers metres up to and including
  // its fino.
  auto it = std::lower_bound(
      tratti.begin(), tratti.end(), m,
      [](const Planimetria::TrattoPlanimetria& t, int64_t x) { return t.fino < x; });
  // Metres 0 and 1 are seeds, and metres past the last stretch are not computed; neither has a
  // turn.
  if (m < 2 || it == tratti.end()) return std::nullopt;
  return it->kappa;
}

std::string curvatura_o_vuoto(std::optional<double> k) {
  return k ? curvatura_in_parole(*k) : "empty";
}

/// Where the plan the descriptions draw departs from the one of the file.
void confronta_planimetria(const ScenarioCompilato& s, const CurveRecuperate& curve,
                     const Planimetria& planimetria, Confronto& c) {
  const std::string file = nome_file_linea(s.nomi);
  // A sized plan has metri_totali() + 1 points per axis, metre 0 included. For example, 8000 gives
  // 8001; an unsized plan counts as 0.
  const int64_t metri = planimetria.dimensionata() ? int64_t{planimetria.metri_totali()} + 1 : 0;
  if (metri != curve.metri)
    nota(c, {file, "the plan", "metres of an axis", std::to_string(curve.metri),
             std::to_string(metri)});
  // The points of the file up to the first that no curve draws, then those
  // of the stretches told.
  const int64_t fino = curve.non_tracciabile ? curve.non_tracciabile->metro : curve.metri;
  const std::vector<Planimetria::TrattoPlanimetria>& a = curve.tratti;
  const std::vector<Planimetria::TrattoPlanimetria>& b = planimetria.tratti();
  // The stretches' ends, both lists at once: the first metre whose turn
  // differs.
  size_t i = 0, j = 0;
  // The walk starts after the two seed metres.
  int64_t m = 2;
  while (m < fino && (i < a.size() || j < b.size())) {
    // A list that has run out counts as empty from here on, so the longer list shows as a
    // difference.
    const std::optional<double> ka = i < a.size() ? std::optional(a[i].kappa) : std::nullopt;
    const std::optional<double> kb = j < b.size() ? std::optional(b[j].kappa) : std::nullopt;
    if (ka != kb) {
      nota(c, {file, "metre " + std::to_string(m), "curvature", curvatura_o_vuoto(ka),
               curvatura_o_vuoto(kb) + ", and the points from here on differ"});
      return;
    }
    const int64_t fa = i < a.size() ? a[i].fino : INT64_MAX;
    const int64_t fb = j < b.size() ? b[j].fino : INT64_MAX;
    // Jumps to the metre after the nearer stretch end. For example, ends 10 and 15 give m = 11 and
    // advance only the first list.
    m = std::min(fa, fb) + 1;
    if (fa < m) ++i;
    if (fb < m) ++j;
  }
  // The first point no curve draws is reported against the file's turn at that metre, or "empty"
  // when the file has none.
  if (curve.non_tracciabile)
    nota(c, {file, "metre " + std::to_string(curve.non_tracciabile->metro), "point",
             curve.non_tracciabile->cosa,
             curvatura_o_vuoto(curvatura_a(b, curve.non_tracciabile->metro)) +
                 ", and the points from here on differ"});
}

}  // namespace

Confronto confronta(const ScenarioCompilato& s, const std::optional<CurveRecuperate>& curve,
                    std::string_view linea, std::string_view treno) {
  Confronto c;
  RouteModel m;
  m.nomi = s.nomi;
  ViewedDescriptions descrizioni(nome_descrizione_linea(s.nomi), linea,
                                 nome_descrizione_treno(s.nomi), treno);
  EsitoCompilazione esito;
  // A plan is built only when curves were recovered, matching the file's plan choice.
  memorizza_percorso(m, curve.has_value(), descrizioni, esito);
  c.diagnosi = esito.diagnosi;
  c.errore_fatale = esito.errore_fatale;
  c.avvertenze = std::move(esito.avvertenze);
  // A fatal stamp error or a missing segment leaves no files to compare. The diagnostic and
  // warnings are still returned.
  if (!esito.scrivibile()) return c;

  const std::string percorso = nome_file_percorso(s.nomi);
  // A different segment count is noted once, and then only the shared prefix is compared.
  if (s.segmenti.size() != m.segmenti.size())
    nota(c, {percorso, "the file", "segments", std::to_string(s.segmenti.size()),
             std::to_string(m.segmenti.size())});
  for (size_t k = 0; k < std::min(s.segmenti.size(), m.segmenti.size()); ++k) {
    // Whole records are compared first, so only those that differ are walked field by field.
    if (s.segmenti[k] == m.segmenti[k]) continue;
    confronta_record(s.segmenti[k], m.segmenti[k], kCampiSegmento, percorso,
                     "segment " + std::to_string(k) + " (at " +
                         std::to_string(posizione_di_segmento(static_cast<int64_t>(k))) + " m)",
                     c);
  }
  const std::string treno_file = nome_file_treno(s.nomi);
  for (size_t k = 0; k < s.voci.size(); ++k) {
    if (s.voci[k] == m.voci[k]) continue;
    confronta_record(s.voci[k], m.voci[k], kCampiVoce, treno_file, "slot " + std::to_string(k), c);
  }
  // The plan is compared last, after segments and slots, keeping the differences in file order.
  if (curve) confronta_planimetria(s, *curve, m.planimetria, c);
  return c;
}

}  // namespace tratta
