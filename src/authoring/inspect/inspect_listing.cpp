/*
 * Turns a compiled scenario, and the plan read from its line file, into the text that `inspect`
 * prints, in four sections: files and sizes, the route, the stations and sign texts, and the
 * general slots. The route section merges the stretches of tratti_percorso and the events of
 * eventi_percorso into Riga lines, sorted by metre and then by kind. Paths and whole lines go
 * through visibile before they are added.
 */
#include "authoring/inspect/inspect_listing.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "authoring/inspect/eventi_percorso.h"
#include "authoring/inspect/tratti_percorso.h"
#include "authoring/outcome/display_text.h"
#include "model/segmento.h"
#include "model/windows1252.h"
#include "platform/platform.h"

namespace tratta {

namespace {

// The largest size_t, given as visibile's second argument for paths and whole lines; the scenario
// and train names use the one-argument form.
constexpr size_t kSenzaLimite = static_cast<size_t>(-1);

std::string n(int64_t v) { return std::to_string(v); }

std::string metri(double v) { return fisso(v, 1); }

std::string nome(const Voce& v) { return "\"" + decode_windows1252(v.nome) + "\""; }

/// One line of the listing along the route, kept in order of position;
/// at one position the stretches come before the events.
struct Riga {
  int64_t metro;
  // Sort key among lines at the same metre: 0 speed, 1 gradient, 2 adhesion, 3 montagna, 4 events.
  int ordine;
  std::string testo;
};

std::string tratto(const Tratto& t, const std::string& cosa) {
  return "from " + n(t.da) + " m to " + n(t.a) + " m: " + cosa;
}

void righe_tratti(std::vector<Riga>& righe, const TrattiPercorso& t) {
  // A speed stretch holds the limit in steps of 5 km/h: a value of 24 reads "limit 120 km/h", and
  // 0 means no limit was set.
  for (const Tratto& s : t.velocita)
    righe.push_back(
        {s.da, 0, tratto(s, s.valore ? "limit " + n(s.valore * 5) + " km/h" : "limit not set")});
  for (const Tratto& s : t.pendenza) {
    // The gradient is stored offset by 100, with 0 kept for "not set": 112 reads 12 per mille, 100
    // reads level and 88 reads -12 per mille.
    const int g = s.valore - 100;
    righe.push_back({s.da, 1,
                     tratto(s, s.valore == 0 ? "gradient not set"
                               : g == 0      ? "gradient level"
                                             : "gradient " + n(g) + " per mille")});
  }
  for (const Tratto& s : t.aderenza)
    righe.push_back({s.da, 2, tratto(s, "adhesion " + n(s.valore))});
  for (const Tratto& s : t.montagna) {
    std::string cosa = "montagna class " + n(s.valore);
    if (s.marcatori) cosa += " (" + n(s.marcatori) + " markers)";
    righe.push_back({s.da, 3, tratto(s, cosa)});
  }
}

std::string sezione_file(const ScenarioCompilato& s,
                         const std::optional<PlanimetriaLetta>& planimetria) {
  const auto mostra = [](const std::filesystem::path& p) {
    return visibile(platform::path_to_utf8(p), kSenzaLimite);
  };
  const size_t segmenti = s.segmenti.size();
  std::string t = "Scenario " + visibile(s.nomi.nome_scenario) + ", train " +
                  visibile(s.nomi.numero_treno) + "\n";
  // N segments are numbered 0 to N-1, and the route ends where segment N would start; with no
  // segments the upper index prints as -1.
  t += "  route file  " + mostra(s.file_percorso) + ": " + n(static_cast<int64_t>(segmenti)) +
       " segments of " + n(kMetriSegmento) + " m (0 to " + n(static_cast<int64_t>(segmenti) - 1) +
       "), 0 m to " + n(posizione_di_segmento(static_cast<int64_t>(segmenti))) + " m\n";
  t += "  train file  " + mostra(s.file_treno) + ": 87 slots\n";
  if (!planimetria) {
    t += "  line file   " + mostra(s.file_linea) + ": none (compiled without a plan)\n";
  } else {
    const PlanimetriaLetta& l = *planimetria;
    // metri_totali is the last metre, so an axis holds one more: a plan whose last metre is 29999
    // has 30000 metres per axis.
    t += "  line file   " + mostra(s.file_linea) + ": " + n(int64_t{l.metri_totali()} + 1) +
         " metres per axis (0 to " + n(l.metri_totali()) + "), " +
         n(static_cast<int64_t>(l.conta(TagPlanimetria::kDoppio))) + " computed elements, " +
         n(static_cast<int64_t>(l.conta(TagPlanimetria::kIntero16))) + " integer, " +
         n(static_cast<int64_t>(l.conta(TagPlanimetria::kVuoto))) + " empty\n";
    // The plan's last metre should fall in the route's last segment; a mismatch is only noted, not
    // treated as an error, and both sides are compared as doubles.
    if (static_cast<double>(segmento_di_tratto(l.metri_totali())) !=
        static_cast<double>(segmenti - 1))
      t += "  note: the plan's " + n(l.metri_totali()) + " m do not give the route file's " +
           n(static_cast<int64_t>(segmenti)) +
           " segments: the line file may be left from an earlier compile\n";
  }
  t += "route length " + n(s.voci[kVoceGeneraliPercorso].fine) + " m as written (slot 84), " +
       n(static_cast<int64_t>(segmenti)) + " segments\n";
  if (planimetria) {
    // ultimo is empty when no metre had both coordinates present and finite; the extent is then
    // still infinite, so it is not printed.
    if (const auto& ultimo = planimetria->ultimo())
      t += "plan extent x from " + metri(planimetria->x0()) + " to " + metri(planimetria->x1()) +
           " m, y from " + metri(planimetria->y0()) + " to " + metri(planimetria->y1()) +
           " m; last point (" + metri(ultimo->x) + ", " + metri(ultimo->y) + ") at metre " +
           n(ultimo->metro) + "\n";
    else
      t += "plan extent: the plan holds no point\n";
  }
  return t;
}

std::string sezione_percorso(const ScenarioCompilato& s) {
  std::vector<Riga> righe;
  righe_tratti(righe, tratti_percorso(s.segmenti));
  for (const EventoPercorso& e : eventi_percorso(s.segmenti, s.voci))
    righe.push_back({e.metro, 4,
                     "at " + n(e.metro) + " m" +
                         (e.scritto ? " (written at " + n(*e.scritto) + " m)" : std::string()) +
                         ": " + e.testo});
  // Stable, so lines with the same metre and kind keep the order they were given in; ordine puts
  // every stretch starting at a metre before the events there.
  std::stable_sort(righe.begin(), righe.end(), [](const Riga& a, const Riga& b) {
    return a.metro != b.metro ? a.metro < b.metro : a.ordine < b.ordine;
  });
  std::string t = "\nAlong the route\n";
  for (const Riga& r : righe) t += "  " + visibile(r.testo, kSenzaLimite) + "\n";
  return t;
}

std::string sezione_voci(const ScenarioCompilato& s) {
  std::string t = "\nStations and sign texts (train file)\n";
  for (const VoceInUso& u : voci_in_uso(s.segmenti, s.voci)) {
    const Voce& v = s.voci[static_cast<size_t>(u.slot)];
    std::string r = "  slot " + n(u.slot) + ": ";
    // A slot named by a sign segment shows only its text; a station also shows its stretch,
    // position, time and every other field.
    if (u.cartello) {
      r += "sign text " + nome(v);
    } else {
      r += "station " + nome(v) + " (kind " + n(v.tipo) + "): from " + n(v.inizio) + " m to " +
           n(v.fine) + " m, position " + n(v.posizione) + " m, time " + ora_del_giorno(v.orario) +
           "; tps " + n(v.tps) + ", d2 " + n(v.d2_a) + ", d3 " + n(v.d3_a) + ", rap " + n(v.rap) +
           ", d1 " + n(v.d1_b) + ", d2 " + n(v.d2_b) + ", d3 " + n(v.d3_b) + ", ac " + n(v.ac) +
           ", mar " + n(v.mar) + ", tab " + n(v.tab);
    }
    t += visibile(r, kSenzaLimite) + "\n";
  }
  return t;
}

std::string sezione_generali(const ScenarioCompilato& s) {
  const auto& v = s.voci;
  std::string t = "\nGeneral values (train file)\n";
  // One mileage-change line per slot, from kVoceProgressivaTre up to kVoceProgressivaUno.
  for (int slot = kVoceProgressivaTre; slot <= kVoceProgressivaUno; ++slot) {
    const Voce& p = v[static_cast<size_t>(slot)];
    t += "  slot " + n(slot) + ", mileage change: at " + n(p.inizio) + " m the mileage becomes " +
         n(p.fine) + " m, flag " + n(p.posizione) + "\n";
  }
  const Voce& g84 = v[kVoceGeneraliPercorso];
  t += "  slot 84: braked mass " + n(g84.inizio) + " %, route length " + n(g84.fine) + " m, " +
       n(g84.posizione) + " coaches\n";
  const Voce& g85 = v[kVoceGeneraliLinea];
  t += visibile("  slot 85: scenario " + nome(g85) + ", sfondo uno " + n(g85.inizio) + ", due " +
                    n(g85.posizione) + ", tre " + n(g85.fine) + ", mark " + n(g85.d2_a) +
                    ", route code " + n(g85.orario),
                kSenzaLimite) +
       "\n";
  const Voce& g86 = v[kVoceGeneraliTreno];
  // The clock is built from hours in d1_b, minutes in d2_b and seconds in d3_b, widened to 64 bits
  // first: 7, 6 and 30 give 25590 s, shown as "07:06:30".
  t += visibile("  slot 86: train " + nome(g86) + ", signal repetition from " + n(g86.inizio) +
                    " m to " + n(g86.fine) + " m with " + n(g86.posizione) + " codes, sand " +
                    n(g86.d2_a) + ", clock " +
                    ora_del_giorno(int64_t{g86.d1_b} * 3600 + int64_t{g86.d2_b} * 60 + g86.d3_b),
                kSenzaLimite) +
       "\n";
  // Printed only when the route file has a segment at index 1.
  if (s.segmenti.size() > 1) {
    const Segmento& uno = s.segmenti[1];
    t += "  segment 1 (route file): mark " + n(uno.valore1) + ", route code " + n(uno.valore2) +
         "\n";
  }
  return t;
}

}  // namespace

std::string elenco_scenario(const ScenarioCompilato& s,
                            const std::optional<PlanimetriaLetta>& planimetria) {
  return sezione_file(s, planimetria) + sezione_percorso(s) + sezione_voci(s) + sezione_generali(s);
}

}  // namespace tratta
