/*
 * Builds the standalone HTML route page of a compiled scenario: a header of counts, an SVG profile
 * in horizontal lanes, the plan from sezione_planimetria, and one inline script. pagina_percorso
 * derives the events and the runs (tratti) from the segments once into a Contenuto, and every
 * section reads from that. The profile and the plan both append JavaScript constants (GRAD, SPEED,
 * ADH and those of the plan) to one shared string, which goes into the script element ahead of
 * script_pagina(). Each mark is a group translated to its metre on a fixed whole-route scale, with
 * its details in data attributes that the page script reads when it zooms and pans.
 */
#include "authoring/page/view_page.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "authoring/inspect/eventi_percorso.h"
#include "authoring/inspect/tratti_percorso.h"
#include "authoring/outcome/display_text.h"
#include "authoring/outcome/html_text.h"
#include "authoring/page/view_plan.h"
#include "authoring/page/view_script.h"
#include "model/segmento.h"
#include "model/valori_segnale.h"
#include "model/windows1252.h"

namespace tratta {

namespace {

// The profile's geometry, in the units of its viewBox. The script reads
// the same numbers from the page (data-geometry), so both draw alike.
constexpr double kLarghezza = 1200;
// The route spans kDestra - kSinistra = 1066 units, and the margin to the left holds the lane
// labels and the scale values.
constexpr double kSinistra = 118;  // where the route's first metre is drawn
constexpr double kDestra = 1184;   // and its last
constexpr double kAltezzaProfilo = 532;
// The background and the cursor reach down to this line; the axis group below it is left empty in
// the page.
constexpr double kAsse = 506;  // top of the axis with the kilometres

/// One horizontal lane of the profile.
struct Corsia {
  // y0 and y1 are the top and bottom of the lane in viewBox units, and y grows downwards.
  TipoMarca tipo;  // the marks it holds
  const char* etichetta;
  double y0, y1;
};
// The lanes go from the top down without overlapping, with gaps of 6 to 12 units where the
// separator lines are drawn.
constexpr Corsia kAltezza{TipoMarca::kHeight, "height", 10, 166};
constexpr Corsia kVelocita{TipoMarca::kSpeed, "limit", 178, 268};
constexpr Corsia kMontagna{TipoMarca::kMontagna, "montagna", 280, 296};
constexpr Corsia kRallentamenti{TipoMarca::kSlowdown, "slowdowns", 304, 322};
constexpr Corsia kStazioni{TipoMarca::kStation, "stations", 330, 398};
constexpr Corsia kSegnali{TipoMarca::kSignal, "signals", 406, 428};
constexpr Corsia kCartelli{TipoMarca::kSign, "signs", 434, 452};
constexpr Corsia kIndicatori{TipoMarca::kIndicator, "indicators", 458, 476};
constexpr Corsia kAbbattimenti{TipoMarca::kAbatement, "abatements", 482, 498};
/// The four rows of names under the flags; the script moves each name to
/// the first row where it has room, or hides it until the view is zoomed
/// in far enough.
constexpr double kRigheNomi[] = {kStazioni.y0 + 27, kStazioni.y0 + 39.5, kStazioni.y0 + 52,
                                 kStazioni.y0 + 64.5};
// This order sets both the order of data-lanes and which lane has no separator above it (the
// first).
constexpr Corsia kCorsie[] = {kAltezza, kVelocita, kMontagna,   kRallentamenti, kStazioni,
                              kSegnali, kCartelli, kIndicatori, kAbbattimenti};

std::string n(int64_t v) { return std::to_string(v); }

/// 12345 -> "12,345"
std::string migliaia(int64_t v) {
  std::string t = n(v < 0 ? -v : v);
  // Commas go in from the right every three digits, stopping before the first digit: "1234567"
  // gets one at index 4 and then at 1, giving "1,234,567". The test i > 0 keeps a comma off the
  // front of "123456".
  for (int i = static_cast<int>(t.size()) - 3; i > 0; i -= 3) t.insert(static_cast<size_t>(i), ",");
  return v < 0 ? "-" + t : t;
}

/// The mapping of metres onto the profile for the whole route.
struct Scala {
  // k is set in sezione_profilo so that metre fine lands on kDestra.
  double k;  // viewBox units per metre
  double x(double metro) const { return kSinistra + metro * k; }
};

/// Opens a mark: a group placed at `metro` with its details.
void apri_marca(std::string& out, TipoMarca tipo, int64_t metro, const Scala& s,
                const std::string& info, int64_t da = -1, int64_t a = -1) {
  // Opens a group that the caller must close with "</g>". Its children are drawn relative to the
  // mark's metre, since the group is translated to x(metro).
  out += "<g class=\"mk\" data-kind=\"";
  out += nome_marca(tipo);
  out += "\" data-metre=\"" + n(metro) + "\"";
  // The defaults of -1 leave out data-from and data-end, so only marks with an extent carry them.
  if (a >= 0) out += " data-from=\"" + n(da) + "\" data-end=\"" + n(a) + "\"";
  out +=
      " data-info=\"" + html(info) + "\" transform=\"translate(" + fisso(s.x(metro), 2) + ",0)\">";
}

/// A band from `da` to `a` inside a mark placed at `metro`.
std::string banda(int64_t metro, int64_t da, int64_t a, const Scala& s, double y0, double y1,
                  const char* classe) {
  // x is measured from the group's own metre, so a band starting at that metre has x 0. Its width
  // is at least 1.5 units, so a run far shorter than a unit at the route's scale still shows.
  return "<rect class=\"ext " + std::string(classe) + "\" x=\"" + fisso((da - metro) * s.k, 2) +
         "\" width=\"" + fisso(std::max(1.5, (a - da) * s.k), 2) + "\" y=\"" + fisso(y0, 1) +
         "\" height=\"" + fisso(y1 - y0, 1) + "\"/>";
}

/// What the page is drawn from: the files and what they hold in words.
struct Contenuto {
  // Held by reference, so a Contenuto must not outlive the scenario it was built from.
  const ScenarioCompilato& sc;
  std::vector<EventoPercorso> eventi;
  TrattiPercorso tratti;
  int64_t fine;  // the end of the last segment, metres
};

/// Runs of equal gradient with the height reached at their start: the
/// height is built up from the gradients, from 0 at the route's start.
struct TrattoAltezza {
  int64_t da, a;
  int gradiente;  // per mille; 0 where the route file sets none
  double h0, h1;
};

std::vector<TrattoAltezza> profilo_altezza(const TrattiPercorso& t) {
  std::vector<TrattoAltezza> out;
  double h = 0.0;
  for (const Tratto& p : t.pendenza) {
    // A value of 0 means no gradient; any other value, less 100, is per mille. For example, 112
    // over a 500 m run gives 12 per mille and a rise of 6 m, while 88 gives -12.
    const int g = p.valore == 0 ? 0 : p.valore - 100;
    const double h1 = h + g / 1000.0 * static_cast<double>(p.a - p.da);
    out.push_back({p.da, p.a, g, h, h1});
    h = h1;
  }
  return out;
}

// ----- the profile -------------------------------------------------------

/// The top of the speed limit lane, km/h: some room above the highest
/// limit.
int limite_alto(const TrattiPercorso& t) {
  int vmax = 0;
  for (const Tratto& v : t.velocita) vmax = std::max(vmax, v.valore * 5);
  // Adds at least 10 km/h of room and rounds up to a multiple of 20. A highest value of 30 gives
  // 150 km/h, then (150 + 29) / 20 * 20 = 160. With no speed runs the result is 20, so y_v never
  // divides by zero.
  return (vmax + 10 + 19) / 20 * 20;
}

/// Height and speed limit lines, drawn in metres across and scaled by the
/// script as the view zooms.
std::string linee_profilo(const TrattiPercorso& t, const std::vector<TrattoAltezza>& alt,
                          const Scala& s, int64_t fine, std::string& dati_script,
                          std::string& etichette) {
  // Starting both bounds at 0 keeps the start height in range. A span under 10 m is widened to 10
  // m, which keeps a flat route from dividing by zero in y_h.
  double hmin = 0, hmax = 0;
  for (const TrattoAltezza& a : alt)
    hmin = std::min({hmin, a.h0, a.h1}), hmax = std::max({hmax, a.h0, a.h1});
  if (hmax - hmin < 10) hmax = hmin + 10;
  const auto y_h = [&](double h) {
    // hmin lands on the lane's bottom (y1) and hmax on its top (y0).
    return kAltezza.y1 - (h - hmin) / (hmax - hmin) * (kAltezza.y1 - kAltezza.y0);
  };
  const int vmax = limite_alto(t);
  const auto y_v = [&](int kmh) {
    return kVelocita.y1 - static_cast<double>(kmh) / vmax * (kVelocita.y1 - kVelocita.y0);
  };
  // Lines are drawn in metres across; the script stretches the groups of
  // class "xs" to the stretch in view, and the height to its heights.
  const std::string scala_x = "<g class=\"xs\" transform=\"matrix(" + fisso(s.k, 9) + ",0,0,1," +
                              fisso(kSinistra, 2) + ",0)\">";

  // The filled area is closed along the lane's bottom from metre 0 to fine, under the height line
  // drawn through the run ends.
  std::string area = "M0," + fisso(kAltezza.y1, 1);
  std::string linea;
  // Each GRAD entry is [from, to, gradient per mille, height at start], one for each run of
  // profilo_altezza.
  dati_script += "const GRAD=[";
  for (size_t i = 0; i < alt.size(); ++i) {
    const TrattoAltezza& a = alt[i];
    const std::string tratto =
        n(a.da) + "," + fisso(y_h(a.h0), 2) + " L" + n(a.a) + "," + fisso(y_h(a.h1), 2);
    area += " L" + tratto;
    linea += (i ? " L" : "M") + tratto;
    dati_script += (i ? ",[" : "[") + n(a.da) + "," + n(a.a) + "," + n(a.gradiente) + "," +
                   fisso(a.h0, 2) + "]";
  }
  dati_script += "];\n";
  area += " L" + n(fine) + "," + fisso(kAltezza.y1, 1) + " Z";
  // Three groups open here (clip, x scale, height scale), and the three "</g>" at the end of the
  // next statement close them.
  std::string out = "<g clip-path=\"url(#height-lane)\">" + scala_x +
                    "<g id=\"height-scale\" data-range=\"" + fisso(hmin, 2) + " " + fisso(hmax, 2) +
                    "\">";
  // The filled area carries the same class and data attributes as the event marks, with metre 0
  // and a summary of the height range.
  out += "<path class=\"mk height\" data-kind=\"height\" data-metre=\"0\" data-info=\"" +
         html("height built up from the gradients, " + fisso(hmin, 1) + " m to " + fisso(hmax, 1) +
              " m from the start") +
         "\" d=\"" + area + "\"/><path class=\"height-line\" d=\"" + linea + "\"/></g></g></g>";

  std::string passi;
  dati_script += "const SPEED=[";
  for (size_t i = 0; i < t.velocita.size(); ++i) {
    const Tratto& v = t.velocita[i];
    const std::string y = fisso(y_v(v.valore * 5), 2);
    // Each run draws a flat stretch from da to a. Joining runs with L adds the vertical step
    // between two limits.
    passi += (i ? " L" : "M") + n(v.da) + "," + y + " L" + n(v.a) + "," + y;
    // SPEED entries hold km/h (value times 5), while ADH entries keep the raw value.
    dati_script += (i ? ",[" : "[") + n(v.da) + "," + n(v.a) + "," + n(v.valore * 5) + "]";
  }
  dati_script += "];\nconst ADH=[";
  for (size_t i = 0; i < t.aderenza.size(); ++i) {
    const Tratto& v = t.aderenza[i];
    dati_script += (i ? ",[" : "[") + n(v.da) + "," + n(v.a) + "," + n(v.valore) + "]";
  }
  dati_script += "];\n";
  out += scala_x + "<path class=\"mk speed\" data-kind=\"speed\" data-metre=\"0\" data-info=\"" +
         html("speed limit in steps, up to " + n(vmax) + " km/h") + "\" d=\"" + passi + "\"/></g>";

  // The scale values are right-aligned 6 units to the left of the plot.
  const std::string x_scala = fisso(kSinistra - 6, 1);
  etichette += "<text id=\"height-top\" class=\"scale\" x=\"" + x_scala + "\" y=\"" +
               fisso(kAltezza.y0 + 9, 1) + "\" text-anchor=\"end\">" + fisso(hmax, 0) +
               " m</text><text id=\"height-bottom\" class=\"scale\" x=\"" + x_scala + "\" y=\"" +
               fisso(kAltezza.y1, 1) + "\" text-anchor=\"end\">" + fisso(hmin, 0) +
               " m</text><text class=\"scale\" x=\"" + x_scala + "\" y=\"" +
               fisso(kVelocita.y0 + 9, 1) + "\" text-anchor=\"end\">" + n(vmax) + " km/h</text>";
  // Grid lines run every 20 km/h, or every 40 when the top is above 100, and stay strictly below
  // the top. A top of 80 gives 20, 40 and 60; a top of 160 gives 20, 60, 100 and 140.
  for (int v = 20; v<vmax; v += vmax> 100 ? 40 : 20)
    etichette += "<line class=\"grid-h\" x1=\"" + fisso(kSinistra, 1) + "\" x2=\"" +
                 fisso(kDestra, 1) + "\" y1=\"" + fisso(y_v(v), 2) + "\" y2=\"" + fisso(y_v(v), 2) +
                 "\"/>";
  return out;
}

std::string marche_eventi(const Contenuto& c, const Scala& s) {
  const ScenarioCompilato& sc = c.sc;
  std::string out;
  for (const EventoPercorso& e : c.eventi) {
    if (!e.marca) continue;
    // The written position is added only when the event carries one.
    const std::string info =
        "at " + migliaia(e.metro) + " m" +
        (e.scritto ? " (written at " + migliaia(*e.scritto) + " m)" : std::string()) + ": " +
        e.testo;
    const Segmento& seg = sc.segmenti[e.segmento];
    switch (*e.marca) {
      case TipoMarca::kSignal:
        apri_marca(out, *e.marca, e.metro, s, info);
        out += "<line class=\"post\" y1=\"" + fisso(kSegnali.y1, 1) + "\" y2=\"" +
               fisso(kSegnali.y0 + 4, 1) + "\"/><circle class=\"lamp\" cy=\"" +
               fisso(kSegnali.y0 + 5, 1) + "\" r=\"3.6\"/>";
        break;
      case TipoMarca::kStation: {
        apri_marca(out, *e.marca, e.metro, s, info, e.da, e.a);
        std::string nome_stazione;
        // A name is read only for slots 1 to kPrimaVoceCartelli; any other value1 leaves the flag
        // without a name.
        if (seg.valore1 >= 1 && seg.valore1 <= kPrimaVoceCartelli)
          nome_stazione = decode_windows1252(sc.voci[static_cast<size_t>(seg.valore1)].nome);
        out += banda(e.metro, e.da, e.a, s, kStazioni.y0, kStazioni.y0 + 8, "platform") +
               "<path class=\"flag\" d=\"M0," + fisso(kStazioni.y0 - 1, 1) + " l0,18 M0," +
               fisso(kStazioni.y0 - 1, 1) + " l9,4 l-9,4 z\"/><text class=\"name\" x=\"3\" y=\"" +
               fisso(kRigheNomi[0], 1) + "\">" + html(nome_stazione) + "</text>";
        break;
      }
      case TipoMarca::kSign: {
        // The sign's text beside it, shown where the lane has room.
        std::string testo;
        // The sign's text comes from slot value1 when that is a valid slot index; otherwise only
        // the shape is drawn.
        if (seg.valore1 >= 0 && seg.valore1 < kNumeroVoci)
          testo = decode_windows1252(sc.voci[static_cast<size_t>(seg.valore1)].nome);
        apri_marca(out, *e.marca, e.metro, s, info);
        out += "<path class=\"sign\" d=\"M0," + fisso(kCartelli.y0, 1) + " l6,9 l-6,9 l-6,-9 z\"/>";
        if (!testo.empty())
          out += "<text class=\"val\" x=\"8\" y=\"" + fisso(kCartelli.y1 - 5, 1) + "\">" +
                 html(testo) + "</text>";
        break;
      }
      case TipoMarca::kIndicator: {
        // The first pair of speeds beside it (one number when both sides
        // agree), shown where the lane has room.
        std::string valore;
        // One number when both sides agree, otherwise "left|right": for example 80 and 60 give
        // "80|60".
        if (const std::optional<Coppia> v = decodifica_velocita(seg.valore1))
          valore = v->sinistra == v->destra ? n(v->sinistra) : n(v->sinistra) + "|" + n(v->destra);
        apri_marca(out, *e.marca, e.metro, s, info);
        out += "<rect class=\"ind\" x=\"-5\" y=\"" + fisso(kIndicatori.y0 + 1, 1) +
               "\" width=\"10\" height=\"16\" rx=\"1.5\"/>";
        if (!valore.empty())
          out += "<text class=\"val\" x=\"8\" y=\"" + fisso(kIndicatori.y1 - 5, 1) + "\">" +
                 valore + "</text>";
        break;
      }
      case TipoMarca::kSlowdown: {
        std::string dettagli = info;
        // kAvviso is how many segments lie between a warning and its slowdown. The test on
        // e.segmento keeps the unsigned index from wrapping below segment 0, and the warning's
        // metre goes into the details only when that earlier segment is a warning.
        constexpr size_t kAvviso = kMetriAvvisoRallentamento / kMetriSegmento;
        if (e.segmento >= kAvviso && sc.segmenti[e.segmento - kAvviso].tipo == kAvvisoRallentamento)
          dettagli += "; warning at " + migliaia(e.metro - kMetriAvvisoRallentamento) + " m";
        apri_marca(out, *e.marca, e.metro, s, dettagli, e.da, e.a);
        out += banda(e.metro, e.da, e.a, s, kRallentamenti.y0, kRallentamenti.y1, "slow") +
               "<text class=\"val\" x=\"2\" y=\"" + fisso(kRallentamenti.y1 - 4, 1) + "\">" +
               n(seg.valore1) + "</text>";
        break;
      }
      case TipoMarca::kAbatement:
        apri_marca(out, *e.marca, e.metro, s, info);
        out += "<path class=\"abat\" d=\"M0," + fisso(kAbbattimenti.y1, 1) + " L0," +
               fisso(kAbbattimenti.y0 + 4, 1) + " M-3," + fisso(kAbbattimenti.y0 + 1, 1) +
               " h6 v5 h-6 z\"/>";
        break;
      default:
        // Other kinds open no group here, so continue also skips the closing "</g>".
        continue;
    }
    out += "</g>";
  }
  return out;
}

std::string marche_montagna(const TrattiPercorso& t, const Scala& s) {
  std::string out;
  for (const Tratto& m : t.montagna) {
    std::string info =
        "from " + migliaia(m.da) + " m to " + migliaia(m.a) + " m: montagna class " + n(m.valore);
    // The marker count is shown only when it is not zero.
    if (m.marcatori) info += " (" + n(m.marcatori) + " markers)";
    apri_marca(out, TipoMarca::kMontagna, m.da, s, info, m.da, m.a);
    // Classes above 4 share the style of class 4, while the text still shows the real value.
    const std::string classe = "mont c" + n(std::min<int>(m.valore, 4));
    out += banda(m.da, m.da, m.a, s, kMontagna.y0, kMontagna.y1, classe.c_str()) +
           "<text class=\"val class-no\" x=\"2\" y=\"" + fisso(kMontagna.y1 - 4, 1) + "\">" +
           n(m.valore) + "</text></g>";
  }
  return out;
}

/// The slots of junctions and other places without a station mark, in
/// slot order.
std::vector<int> altri_luoghi(const Contenuto& c) {
  // Slots that already have a station mark are found through the value1 of the segments of
  // kMarcaStazione events. The slots in use that are neither signs nor marked remain.
  std::set<int> con_marca;
  for (const EventoPercorso& e : c.eventi)
    if (e.tipo == kMarcaStazione) con_marca.insert(c.sc.segmenti[e.segmento].valore1);
  std::vector<int> out;
  for (const VoceInUso& u : voci_in_uso(c.sc.segmenti, c.sc.voci))
    if (!u.cartello && !con_marca.count(u.slot)) out.push_back(u.slot);
  return out;
}

/// Junctions and other places without a station mark: named in the
/// station lane, not counted as stations.
std::string luoghi(const Contenuto& c, const Scala& s) {
  std::string out;
  for (const int slot : altri_luoghi(c)) {
    const Voce& v = c.sc.voci[static_cast<size_t>(slot)];
    const std::string nome = decode_windows1252(v.nome);
    // Places use the second row of names, below the row where station names start, and are placed
    // at the slot's posizione rather than at an event.
    out += "<g class=\"place\" data-metre=\"" + n(v.posizione) + "\" data-info=\"" +
           html("at " + migliaia(v.posizione) + " m: " + nome + " (station slot " + n(slot) +
                ", kind " + n(v.tipo) + ", no station mark), from " + migliaia(v.inizio) +
                " m to " + migliaia(v.fine) + " m") +
           "\" transform=\"translate(" + fisso(s.x(static_cast<double>(v.posizione)), 2) +
           ",0)\"><line y1=\"" + fisso(kStazioni.y0 + 2, 1) + "\" y2=\"" +
           fisso(kStazioni.y0 + 16, 1) + "\"/><text class=\"name\" x=\"3\" y=\"" +
           fisso(kRigheNomi[1], 1) + "\">" + html(nome) + "</text></g>";
  }
  return out;
}

std::string sezione_profilo(const Contenuto& c, std::string& dati_script) {
  const int64_t fine = c.fine;
  // The whole route from 0 to fine fits the plot width: a fine of 53,300 m gives 1066 / 53300 =
  // 0.02 units per metre.
  const Scala s{(kDestra - kSinistra) / static_cast<double>(fine)};
  const TrattiPercorso& t = c.tratti;
  const auto alt = profilo_altezza(t);

  std::string etichette, corsie;
  for (const Corsia& l : kCorsie) {
    // data-lanes lists "kind:y0:y1" for each lane, separated by blanks, for the script.
    corsie += (corsie.empty() ? "" : " ") + std::string(nome_marca(l.tipo)) + ":" + fisso(l.y0, 0) +
              ":" + fisso(l.y1, 0);
    etichette += "<text class=\"lane\" x=\"8\" y=\"" + fisso((l.y0 + l.y1) / 2 + 4, 1) + "\">" +
                 l.etichetta + "</text>";
    // Every lane except the first gets a separator 5 units above its top.
    if (&l != &kCorsie[0])
      etichette += "<line class=\"sep\" x1=\"0\" x2=\"" + fisso(kLarghezza, 0) + "\" y1=\"" +
                   fisso(l.y0 - 5, 1) + "\" y2=\"" + fisso(l.y0 - 5, 1) + "\"/>";
  }
  // This runs after the lane loop, so the scale labels and grid lines come after the lane labels
  // in etichette. It also fills in GRAD, SPEED and ADH.
  std::string linee = linee_profilo(t, alt, s, fine, dati_script, etichette);

  std::string out =
      "<section class=\"panel\" id=\"profile-panel\"><h2>Profile <span id=\"range\"></span></h2>"
      "<p class=\"hint\">Wheel to zoom, drag to pan, double-click for the whole route; "
      "hover a mark for its details. Click the plan to go to that point.</p>";
  // data-geometry hands the script kSinistra, kDestra, fine and kAsse, the numbers this file draws
  // with.
  out += "<svg id=\"profile\" viewBox=\"0 0 " + fisso(kLarghezza, 0) + " " +
         fisso(kAltezzaProfilo, 0) + "\" data-geometry=\"" + fisso(kSinistra, 1) + " " +
         fisso(kDestra, 1) + " " + n(fine) + " " + fisso(kAsse, 1) + "\" data-lanes=\"" + corsie +
         "\" data-rows=\"" + fisso(kRigheNomi[0], 1) + " " + fisso(kRigheNomi[1], 1) + " " +
         fisso(kRigheNomi[2], 1) + " " + fisso(kRigheNomi[3], 1) +
         "\" data-limit-top=\"" + n(limite_alto(t)) + "\" data-segment=\"" + n(kMetriSegmento) +
         "\" role=\"img\" aria-label=\"the profile along the route\">";
  // "plot" clips to the plot one unit wider on each side, and "height-lane" clips the height area
  // to its lane.
  out += "<defs><clipPath id=\"plot\"><rect x=\"" + fisso(kSinistra - 1, 1) +
         "\" y=\"0\" width=\"" + fisso(kDestra - kSinistra + 2, 1) + "\" height=\"" +
         fisso(kAltezzaProfilo, 0) + "\"/></clipPath><clipPath id=\"height-lane\"><rect x=\"" +
         fisso(kSinistra - 1, 1) + "\" y=\"" + fisso(kAltezza.y0 - 2, 1) + "\" width=\"" +
         fisso(kDestra - kSinistra + 2, 1) + "\" height=\"" +
         fisso(kAltezza.y1 - kAltezza.y0 + 2, 1) + "\"/></clipPath></defs>";
  out += "<rect class=\"bg\" x=\"" + fisso(kSinistra, 1) + "\" y=\"0\" width=\"" +
         fisso(kDestra - kSinistra, 1) + "\" height=\"" + fisso(kAsse, 1) + "\"/>" + etichette;
  out += "<g id=\"grid\" clip-path=\"url(#plot)\"></g>";
  // Later elements are painted over earlier ones: lines first, then montagna bands, places, and
  // event marks on top.
  out += "<g clip-path=\"url(#plot)\">" + linee + marche_montagna(t, s) + luoghi(c, s) +
         marche_eventi(c, s) + "</g>";
  out += "<line id=\"cursor\" y1=\"0\" y2=\"" + fisso(kAsse, 1) + "\" visibility=\"hidden\"/>";
  // The value of each step of the speed limit where it has room, written
  // by the script for the stretch in view.
  out += "<g id=\"limit-values\" clip-path=\"url(#plot)\"></g>";
  out += "<g id=\"axis\"></g></svg></section>";
  return out;
}

std::string intestazione(const Contenuto& c) {
  const ScenarioCompilato& sc = c.sc;
  // One counter for each TipoMarca value, counting only events that have a mark.
  int conta[10] = {};
  for (const EventoPercorso& e : c.eventi)
    if (e.marca) ++conta[static_cast<int>(*e.marca)];
  const int64_t fine = c.fine;
  const auto voce = [&](TipoMarca t, const char* uno, const char* molti) {
    const int k = conta[static_cast<int>(t)];
    return "<span class=\"count " + std::string(nome_marca(t)) + "\">" + n(k) + " " +
           (k == 1 ? uno : molti) + "</span>";
  };
  std::string out = "<header><h1>" + html(sc.nomi.nome_scenario) + " <small>train " +
                    html(sc.nomi.numero_treno) + "</small></h1><p class=\"summary\">";
  // The written length comes from the general entry, and the second figure is the end of the last
  // whole segment, so the two can differ.
  out += "<span>route length " + migliaia(sc.voci[kVoceGeneraliPercorso].fine) + " m as written, " +
         migliaia(static_cast<int64_t>(sc.segmenti.size())) + " segments to " + migliaia(fine) +
         " m</span>";
  // The profile names the places without a station mark beside the
  // stations: both are counted, apart.
  const int64_t altri = static_cast<int64_t>(altri_luoghi(c).size());
  out += voce(TipoMarca::kStation, "station", "stations") + "<span class=\"count place\">" +
         n(altri) + (altri == 1 ? " other place" : " other places") + "</span>" +
         voce(TipoMarca::kSignal, "signal", "signals") + voce(TipoMarca::kSign, "sign", "signs") +
         voce(TipoMarca::kIndicator, "speed indicator", "speed indicators") +
         voce(TipoMarca::kSlowdown, "slowdown", "slowdowns") +
         voce(TipoMarca::kAbatement, "code abatement", "code abatements");
  out += "<span class=\"count montagna\">" + n(static_cast<int64_t>(c.tratti.montagna.size())) +
         " montagna stretches</span></p></header>";
  return out;
}

}  // namespace

std::string pagina_percorso(const ScenarioCompilato& s,
                            const std::optional<PlanimetriaLetta>& planimetria) {
  // eventi_percorso and tratti_percorso run once here; fine is the end of the last segment.
  const Contenuto c{s, eventi_percorso(s.segmenti, s.voci), tratti_percorso(s.segmenti),
                    posizione_di_segmento(static_cast<int64_t>(s.segmenti.size()))};
  std::string dati;
  // The profile fills dati before the plan, so GRAD, SPEED and ADH come ahead of the plan's
  // constants.
  std::string corpo = intestazione(c);
  // The profile first, whole in the window with the header; the plan
  // below it.
  corpo += sezione_profilo(c, dati);
  corpo += sezione_planimetria(s, planimetria, dati);

  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">" +
      std::string(kFirmaPagina) +
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>" +
      html(s.nomi.nome_scenario) + " train " + html(s.nomi.numero_treno) +
      ": route</title><style>\n";
  out += stile_pagina();
  out += "</style></head><body data-ready=\"no\">" + corpo;
  // This script element has no attributes and is the last one on the page, which is the element
  // pagina_servita looks for and wraps in a function of its own.
  out +=
      "<div id=\"tip\" hidden></div><pre id=\"page-errors\" hidden></pre><script>\n\"use "
      "strict\";\n";
  // The data constants come first in the same script, so the page script's top-level code finds
  // them already declared.
  out += dati;
  out += '\n';
  out += script_pagina();
  out += "</script></body></html>\n";
  return out;
}

}  // namespace tratta
