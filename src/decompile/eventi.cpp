// The point events and the stations told back from the row of segments as
// the reading left it, and from the stations' slots.
//
// Every event is written at the position on the 50 m grid from which it
// lands on its segment. The train's records are then put in an order in
// which the approach marks that signals and stations write, each over what
// stood there, leave every segment's mark as the row has it; and an event
// that a station's mark covered (its values still under the mark) is
// written where the mark will cover it again: a line event before any
// station, a train event just before the station.
#include <algorithm>
#include <map>
#include <optional>

#include "decompile/ordine_scrittura.h"
#include "decompile/recupero.h"
#include "model/segmento.h"

namespace tratta {

namespace {

/// The bytes a signal writes as its approach marks, from its side value.
uint8_t marca_segnale(int64_t lato, int j) { return static_cast<uint8_t>((lato * 10 + j) & 0xFF); }

/// A station's kind leaves a mark on the row, and approach marks before it.
bool con_marca(uint8_t tipo) { return tipo < 25; }
bool con_avvisi(uint8_t tipo) { return tipo < 25 && tipo != 5 && tipo != 6; }

/// The least `rapp` (in absolute value) with 10 x rapp + `resto` giving
/// `valore4` in 16 bits; nothing when their difference is odd.
std::optional<int64_t> decine(int16_t valore4, int64_t resto) {
  const uint32_t d = static_cast<uint16_t>((valore4 - resto) & 0xFFFF);
  if (d % 2 != 0) return std::nullopt;
  // 10 x rapp = d (mod 65536): 5 x rapp = d / 2 (mod 32768), and 5 x 19661
  // = 3 x 32768 + 1.
  const int64_t r = (int64_t{d / 2} * 19661) % 32768;
  return r >= 16384 ? r - 32768 : r;
}

/// A value of 16 bits as an author's two digits: tens and units of the
/// number, negative both for a negative value.
std::pair<int64_t, int64_t> cifre(int16_t v) { return {v / 10, v % 10}; }

/// The ten columns of a signal (sx, s1, s2, s3, rapp, dx, d1, d2, d3, tempo)
/// that give segment `seg`, with the side value `lato` that its approach
/// marks carry.
std::vector<int64_t> colonne_segnale(const Segmento& seg, int64_t lato) {
  int64_t sx, dx;
  int64_t tempo = seg.tempo_segnale;
  if (tempo != 0) {
    // Only a left group of kind 2 keeps the time; 1 to 100 become 101.
    sx = 2;
    dx = lato >= 6 ? lato - 6 : lato - 6 + 256;
    if (tempo <= 100) tempo += 256;
  } else if (lato <= 8) {
    sx = lato >= 6 ? 2 : lato >= 3 ? 1 : 0;
    dx = lato - 3 * sx;
  } else {
    sx = 2;
    dx = lato - 6;
  }
  const int64_t rapp = decine(seg.valore4, 3 * sx + dx).value_or(seg.valore4 / 10);
  const auto [s1, d1] = cifre(seg.valore1);
  const auto [s2, d2] = cifre(seg.valore2);
  const auto [s3, d3] = cifre(seg.valore3);
  return {sx, s1, s2, s3, rapp, dx, d1, d2, d3, tempo};
}

/// The side value that a signal's value 4 says when its tens are `rapp`:
/// its units.
int64_t lato_naturale(int16_t valore4) {
  return valore4 >= 0 ? valore4 % 10 : (valore4 % 10 + 10) % 10;
}

/// The side value whose approach mark `j` is the byte `a`, if one is:
/// (10 x lato + j) mod 256 = a gives lato = (a - j) / 2 x 5^-1 mod 128.
std::optional<int64_t> lato_della_marca(uint8_t a, int j) {
  const int d = (a - j + 256) % 256;
  if (d % 2 != 0) return std::nullopt;
  return (int64_t{d / 2} * 77) % 128;
}

/// An indicator's columns (vas, vbs, vcs, strisces, vad, vbd, vcd,
/// strisced) for its four values: each speed pair as the hundreds and the
/// rest of the value, five km/h a unit, the stripes as tens and units.
std::vector<int64_t> colonne_indicatore(const Segmento& seg) {
  const int16_t v[3] = {seg.valore1, seg.valore2, seg.valore3};
  std::vector<int64_t> c(8);
  for (int k = 0; k < 3; ++k) {
    c[static_cast<size_t>(k)] = int64_t{v[k] / 100} * 5;
    c[static_cast<size_t>(4 + k)] = int64_t{v[k] % 100} * 5;
  }
  const auto [s, d] = cifre(seg.valore4);
  c[3] = s;
  c[7] = d;
  return c;
}

/// A train event, with what decides its place among the others.
struct EventoTreno {
  RecordDescrizione record;
  double rango = 0;
  /// Approach marks it writes: segment and byte.
  std::vector<std::pair<int64_t, uint8_t>> avvisi{};
  /// The slot of the station whose mark must cover it, when one must.
  std::optional<int> sotto_stazione{};
  /// A signal: its segment, the values it must give it, and the side value
  /// its approach marks carry.
  std::optional<std::pair<int64_t, Segmento>> segnale{};
  int64_t lato = 0;
};

class RecuperoEventi {
 public:
  RecuperoEventi(const std::vector<Segmento>& row, const std::vector<bool>& del_passo,
                 const std::array<Voce, kNumeroVoci>& voci, RecordRecuperati& r)
      : row_(row),
        del_passo_(del_passo),
        voci_(voci),
        r_(r),
        ultimo_(static_cast<int64_t>(row.size()) - 1),
        coperto_(row.size(), 0) {}

  void recupera() {
    // Room for every event the row can give, once.
    size_t eventi = 0;
    for (const Segmento& s : row_) eventi += s.tipo != kNessuno && s.tipo != kMarcaMontagna;
    treno_.reserve(eventi + kPrimaVoceCartelli);
    slot_e_marche();
    stazioni();
    rallentamenti();
    for (int64_t g = 0; g <= ultimo_; ++g) evento(g);
    nascosti();
    cartelli();
    ordina_treno();
  }

 private:
  /// Segment `g` as the reading left it: without the stamps of segment 1
  /// and without an abatement that the finishing pass puts back.
  Segmento seg(int64_t g) const {
    Segmento s = row_[static_cast<size_t>(g)];
    if (g == 1) s.valore1 = s.valore2 = 0;
    if (del_passo_[static_cast<size_t>(g)]) {
      s.tipo = kNessuno;
      s.valore1 = 0;
    }
    return s;
  }
  bool esiste(int64_t g) const { return g >= 0 && g <= ultimo_; }
  /// A point event on `g` passes the reader's bound check: 100 m of row
  /// past its position.
  bool scrivibile(int64_t g) const { return g <= ultimo_ - 1; }

  /// The first station whose mark falls on `g`; nothing when none does.
  std::optional<int> stazione_su(int64_t g) const {
    auto it = marcatori_.find(g);
    if (it == marcatori_.end()) return std::nullopt;
    return it->second.front();
  }
  /// The values that a station's mark at `g` left from what stood there.
  static bool sotto_vuoto(const Segmento& s) {
    return s.valore2 == 0 && s.valore3 == 0 && s.valore4 == 0 && s.tempo_segnale == 0;
  }

  /// Which slots hold stations and which sign texts.
  void slot_e_marche() {
    // Stations fill the slots from 1 up, every one with a field beside its
    // name; sign texts fill them from 80 down, with their name alone, and
    // the segments of their signs name them.
    auto solo_nome = [&](int k) {
      Voce v = voci_[static_cast<size_t>(k)];
      v.nome.clear();
      return v == Voce();
    };
    for (int k = 1; k <= kPrimaVoceCartelli; ++k)
      if (!solo_nome(k)) stazioni_ = k;
    int minimo_cartelli = kPrimaVoceCartelli + 1;
    for (int64_t g = 0; g <= ultimo_; ++g) {
      const Segmento& s = seg(g);
      if (s.tipo == kCartello && s.valore1 > stazioni_ && s.valore1 <= kPrimaVoceCartelli)
        minimo_cartelli = std::min<int>(minimo_cartelli, s.valore1);
    }
    for (int k = stazioni_ + 1; k <= kPrimaVoceCartelli; ++k)
      if (!voci_[static_cast<size_t>(k)].nome.empty())
        minimo_cartelli = std::min(minimo_cartelli, k);
    primo_cartello_ = minimo_cartelli;
    for (int s = 1; s <= stazioni_; ++s) {
      const Voce& v = voci_[static_cast<size_t>(s)];
      if (!con_marca(v.tipo)) continue;
      if (auto g = segmento_di_marca_stazione(v.fine, 0)) marcatori_[*g].push_back(s);
    }
  }

  void stazioni() {
    for (int s = 1; s <= stazioni_; ++s) {
      const Voce& v = voci_[static_cast<size_t>(s)];
      const int64_t pos = v.posizione;
      int64_t lunghezza = pos - int64_t{v.inizio};
      int64_t mar = 0;
      if (v.tipo != 5 && v.tipo != 6 && v.tipo != 7 && v.tipo != 8) {
        // Centred: from pos - L / 2 to pos + L / 2, 50 m further with mar.
        lunghezza *= 2;
        const int64_t oltre = int64_t{v.fine} - (pos + lunghezza / 2);
        mar = oltre == kMetriSegmento ? std::max<int64_t>(v.mar, 1) : v.mar;
      }
      const int64_t ore = v.orario / 3600, minuti = v.orario % 3600 / 60, secondi = v.orario % 60;
      EventoTreno e;
      e.record = {TipoRecord::kStazione,
                  {pos, v.tipo, lunghezza, v.tps, v.tab, mar, v.d2_a, v.d3_a, v.rap, v.d1_b, v.d2_b,
                   v.d3_b, v.ac, ore, minuti, secondi},
                  v.nome};
      e.rango = s;
      if (con_avvisi(v.tipo)) {
        for (int j = 1; j <= 4; ++j)
          if (auto g = segmento_di_marca_stazione(v.fine, j))
            e.avvisi.push_back({*g, static_cast<uint8_t>(80 + j)});
      }
      indice_stazione_[s] = treno_.size();
      treno_.push_back(std::move(e));
    }
  }

  /// Marks `g` as told by a record.
  void prendi(int64_t g) {
    if (esiste(g)) coperto_[static_cast<size_t>(g)] = 1;
  }

  /// Where a slowdown's piece `atteso` goes on `g`, as the reader places it:
  /// nothing when the reader would find the segment taken and stop; else
  /// whether it matches what the row holds, and the station whose mark must
  /// cover it, when a mark stands there.
  struct Posto {
    bool uguale = false;
    std::optional<int> stazione{};
  };
  std::optional<Posto> posto(int64_t g, const Segmento& atteso) const {
    if (!esiste(g) || coperto_[static_cast<size_t>(g)]) return std::nullopt;
    const Segmento& s = seg(g);
    const bool sotto_uguale = s.valore2 == atteso.valore2 && s.valore3 == atteso.valore3 &&
                              s.valore4 == 0 && s.tempo_segnale == 0;
    if (s.tipo == atteso.tipo && s.valore1 == atteso.valore1 && sotto_uguale) return Posto{true};
    if (s.tipo == kMarcaStazione) {
      if (auto st = stazione_su(g)) return Posto{sotto_uguale, st};
      return std::nullopt;
    }
    if (s.libero()) return Posto{false};
    return std::nullopt;
  }

  void rallentamenti() {
    std::vector<int64_t> fini;
    for (int64_t g = 0; g <= ultimo_; ++g)
      if (seg(g).tipo == kFineRallentamento) fini.push_back(g);
    std::vector<char> fine_usata(fini.size(), 0);
    for (int64_t s = 0; s <= ultimo_; ++s) {
      const Segmento& inizio = seg(s);
      if (inizio.tipo != kInizioRallentamento || !scrivibile(s)) continue;
      const int16_t v = inizio.valore1, d_v = inizio.valore2, f_tt = inizio.valore3;
      EventoTreno e;
      std::vector<int64_t> presi{s};
      auto sotto = [&](std::optional<int> st) {
        if (st && (!e.sotto_stazione || *st < *e.sotto_stazione)) e.sotto_stazione = st;
      };
      // The end: the first after the start with the same values, else one
      // before it; none when start and end share the segment.
      int64_t fine = s;
      const Segmento atteso_fine{
          .tipo = kFineRallentamento, .valore1 = v, .valore2 = d_v, .valore3 = f_tt};
      std::optional<size_t> scelta;
      for (size_t k = 0; k < fini.size(); ++k) {
        const std::optional<Posto> p = fine_usata[k] ? std::nullopt : posto(fini[k], atteso_fine);
        if (!p || !p->uguale) continue;
        if (fini[k] > s) {
          scelta = k;
          break;
        }
        if (!scelta) scelta = k;
      }
      if (scelta) fine = fini[*scelta];
      int64_t f_ta = 0;
      if (posizione_di_evento(s) > kInizioConAvviso) {
        // The warning 1200 m before the start, and maybe the four segments
        // before it: the reader stops at a taken one, so the slowdown goes
        // unwritten rather than break the reading.
        constexpr int64_t kAvviso = kMetriAvvisoRallentamento / kMetriSegmento;
        const int64_t w = s - kAvviso;
        const std::optional<Posto> p =
            posto(w, {.tipo = kAvvisoRallentamento, .valore1 = v, .valore2 = d_v});
        if (!p) continue;
        sotto(p->stazione);
        presi.push_back(w);
        std::vector<Posto> pre;
        for (int j = 0; j <= 3; ++j) {
          const int16_t n = static_cast<int16_t>(j + 1);
          if (auto q = posto(s - kAvviso - 1 - j, {.tipo = kPreavviso,
                                          .valore1 = n,
                                          .valore2 = static_cast<int16_t>(d_v != 0 ? n : 0)}))
            pre.push_back(*q);
        }
        if (pre.size() == 4 &&
            std::any_of(pre.begin(), pre.end(), [](const Posto& q) { return q.uguale; })) {
          f_ta = 1;
          for (const Posto& q : pre) sotto(q.stazione);
          for (int j = 0; j <= 3; ++j) presi.push_back(s - kAvviso - 1 - j);
        }
      }
      if (scelta) {
        fine_usata[*scelta] = 1;
        presi.push_back(fine);
      }
      for (int64_t g : presi) prendi(g);
      e.record = {TipoRecord::kRallentamento,
                  {posizione_di_evento(s), v, (fine - s) * kMetriSegmento, f_tt, f_ta, d_v}};
      e.rango = 1000 + static_cast<double>(s) / (ultimo_ + 1);
      aggiungi_treno(std::move(e));
    }
  }

  void aggiungi_treno(EventoTreno&& e) {
    if (e.sotto_stazione) {
      e.rango = *e.sotto_stazione - 0.5;
      e.record.nota = "under the mark of the station after it: the values it leaves stay there";
    }
    treno_.push_back(std::move(e));
  }

  void segnale(int64_t g, const Segmento& s, std::optional<int> sotto_stazione,
               std::optional<int64_t> lato = std::nullopt) {
    EventoTreno e;
    e.segnale = {g, s};
    e.lato = lato.value_or(lato_naturale(s.valore4));
    e.avvisi = marche_segnale(g, e.lato);
    e.rango = 2000 + static_cast<double>(g) / (ultimo_ + 1);
    e.sotto_stazione = sotto_stazione;
    aggiungi_treno(std::move(e));
  }

  /// Which segments' approach marks some record written so far writes as
  /// the row has them.
  std::vector<char> marche_spiegate() const {
    std::vector<char> spiegati(row_.size(), 0);
    for (const EventoTreno& e : treno_) spiega(e, spiegati);
    return spiegati;
  }
  void spiega(const EventoTreno& e, std::vector<char>& spiegati) const {
    for (const auto& [g, byte] : e.avvisi)
      if (esiste(g) && byte == seg(g).avviso) spiegati[static_cast<size_t>(g)] = 1;
  }

  /// The approach marks of a signal on `g` with side value `lato`.
  std::vector<std::pair<int64_t, uint8_t>> marche_segnale(int64_t g, int64_t lato) const {
    std::vector<std::pair<int64_t, uint8_t>> m;
    for (int j = 1; j <= 4; ++j)
      if (g - 2 * j >= 0) m.push_back({g - 2 * j, marca_segnale(lato, j)});
    return m;
  }

  /// The signals' side values: the units of value 4, as an author writes
  /// the columns; a signal none of whose approach marks the row shows with
  /// it, while marks of the row that no record writes would be its with
  /// another side value, takes the side value most of those marks say.
  void lati_dei_segnali() {
    const std::vector<char> spiegati = marche_spiegate();
    auto spiegato = [&](int64_t g) { return spiegati[static_cast<size_t>(g)] != 0; };
    for (EventoTreno& e : treno_) {
      if (!e.segnale) continue;
      bool propria = false;
      for (const auto& [g, byte] : e.avvisi) propria = propria || byte == seg(g).avviso;
      if (propria || e.avvisi.empty()) continue;
      std::map<int64_t, int> voti;
      for (int j = 1; j <= static_cast<int>(e.avvisi.size()); ++j) {
        const int64_t g = e.avvisi[static_cast<size_t>(j - 1)].first;
        if (spiegato(g)) continue;
        if (auto lato = lato_della_marca(seg(g).avviso, j)) ++voti[*lato];
      }
      int piu = 0;
      for (const auto& [lato, n] : voti) {
        if (n > piu) {
          piu = n;
          e.lato = lato;
        }
      }
      e.avvisi = marche_segnale(e.segnale->first, e.lato);
    }
    for (EventoTreno& e : treno_) {
      if (!e.segnale) continue;
      const auto& [g, s] = *e.segnale;
      e.record = {TipoRecord::kSegnale, {posizione_di_evento(g)}, std::nullopt, "", e.record.nota};
      const std::vector<int64_t> c = colonne_segnale(s, e.lato);
      e.record.numeri.append(c.begin(), c.end());
    }
  }

  void evento(int64_t g) {
    const Segmento& s = seg(g);
    if (coperto_[static_cast<size_t>(g)] || !scrivibile(g)) return;
    switch (s.tipo) {
      case kSegnale:
        prendi(g);
        segnale(g, s, std::nullopt);
        break;
      case kIndicatoreVmax: {
        prendi(g);
        RecordDescrizione rec{TipoRecord::kIndicatoriVmax, {posizione_di_evento(g)}};
        const std::vector<int64_t> c = colonne_indicatore(s);
        rec.numeri.append(c.begin(), c.end());
        r_.linea.push_back(std::move(rec));
        break;
      }
      case kAbbattimento:
      case kAbbattimentoSenzaValore: {
        // round(p / 50), no segment on: and 100 m of row past it.
        if (g > ultimo_ - 2) break;
        prendi(g);
        const int64_t valore = s.tipo == kAbbattimentoSenzaValore ? 0
                               : s.valore1 > 0                    ? s.valore1
                                                                  : int64_t{s.valore1} + 65536;
        EventoTreno e;
        e.record = {TipoRecord::kAbbattimento, {posizione_di_segmento(g), valore}};
        e.rango = 3000 + static_cast<double>(g) / (ultimo_ + 1);
        aggiungi_treno(std::move(e));
        break;
      }
      case kCartello:
        if (s.valore1 >= primo_cartello_ && s.valore1 <= kPrimaVoceCartelli &&
            !cartello_.count(s.valore1)) {
          prendi(g);
          cartello_[s.valore1] = g;
        }
        break;
      default:
        break;
    }
  }

  /// What the stations' marks hide: where the segment under a mark keeps
  /// values that no slowdown piece explains, an event that leaves them.
  void nascosti() {
    // The approach marks that the records so far write, to find those that
    // only a signal under a station's mark can have left.
    std::vector<char> spiegati = marche_spiegate();
    auto orfana = [&](int64_t g) {
      return seg(g).avviso != 0 && spiegati[static_cast<size_t>(g)] == 0;
    };
    for (const auto& [g, stazioni] : marcatori_) {
      if (!esiste(g) || coperto_[static_cast<size_t>(g)] || !scrivibile(g)) continue;
      const Segmento& s = seg(g);
      if (s.tipo != kMarcaStazione) continue;
      std::map<int64_t, int> voti;
      for (int j = 1; j <= 4 && g - 2 * j >= 0; ++j)
        if (orfana(g - 2 * j))
          if (auto lato = lato_della_marca(seg(g - 2 * j).avviso, j)) ++voti[*lato];
      if (voti.empty() && sotto_vuoto(s)) continue;
      prendi(g);
      // The mark took the segment's tipo and valore1: what stood there
      // gave the rest.
      Segmento sotto = s;
      sotto.valore1 = 0;
      if (!voti.empty() || s.tempo_segnale != 0) {
        // Only a signal leaves a time or approach marks: written before the
        // station.
        std::optional<int64_t> lato;
        int piu = 0;
        for (const auto& [l, n] : voti)
          if (n > piu) lato = l, piu = n;
        segnale(g, sotto, stazioni.front(), lato);
        spiega(treno_.back(), spiegati);
      } else {
        RecordDescrizione rec{TipoRecord::kIndicatoriVmax, {posizione_di_evento(g)}};
        const std::vector<int64_t> c = colonne_indicatore(sotto);
        rec.numeri.append(c.begin(), c.end());
        rec.nota = "under the mark of a station of the train: the values it leaves stay there";
        r_.linea.push_back(std::move(rec));
      }
    }
  }

  /// The sign texts in the order of their slots, from 80 down; a text whose
  /// sign no segment shows stood where a station's mark now stands.
  void cartelli() {
    std::vector<int64_t> sotto_marche;
    for (const auto& [g, stazioni] : marcatori_)
      if (esiste(g) && !coperto_[static_cast<size_t>(g)] && scrivibile(g) &&
          seg(g).tipo == kMarcaStazione && sotto_vuoto(seg(g)))
        sotto_marche.push_back(g);
    size_t prossima = 0;
    for (int k = kPrimaVoceCartelli; k >= primo_cartello_; --k) {
      int64_t g;
      if (auto it = cartello_.find(k); it != cartello_.end()) {
        g = it->second;
      } else if (prossima < sotto_marche.size()) {
        g = sotto_marche[prossima++];
        prendi(g);
      } else {
        // Nowhere to hide it: the text keeps its slot, and its sign shows
        // on a free segment.
        g = ultimo_ - 1;
        while (g > 0 && !(seg(g).libero() && !coperto_[static_cast<size_t>(g)])) --g;
        prendi(g);
      }
      r_.cartelli.push_back({TipoRecord::kCartelloIndicatore,
                             {posizione_di_evento(g)},
                             voci_[static_cast<size_t>(k)].nome});
      if (!cartello_.count(k))
        r_.cartelli.back().nota =
            "its sign lies where a station's mark stands: the text keeps its slot";
    }
  }

  /// The train's events in an order that leaves every approach mark as the
  /// row has it: on each segment, the last to write is one that wrote its
  /// byte, the latest such in the plain order.
  void ordina_treno() {
    lati_dei_segnali();
    std::vector<std::pair<size_t, size_t>> prima;
    for (int s = 2; s <= stazioni_; ++s)
      prima.push_back({indice_stazione_[s - 1], indice_stazione_[s]});
    for (size_t e = 0; e < treno_.size(); ++e)
      if (treno_[e].sotto_stazione)
        prima.push_back({e, indice_stazione_.at(*treno_[e].sotto_stazione)});
    // Every approach mark written, by segment: where two records write one
    // segment, those that do not leave its byte go before the last that
    // does.
    struct Marca {
      int64_t g;
      size_t e;
      uint8_t byte;
    };
    std::vector<Marca> marche;
    for (size_t e = 0; e < treno_.size(); ++e)
      for (const auto& [g, byte] : treno_[e].avvisi)
        if (esiste(g)) marche.push_back({g, e, byte});
    std::stable_sort(marche.begin(), marche.end(),
                     [](const Marca& a, const Marca& b) { return a.g < b.g; });
    for (size_t i = 0, fine; i < marche.size(); i = fine) {
      fine = i + 1;
      while (fine < marche.size() && marche[fine].g == marche[i].g) ++fine;
      if (fine - i < 2) continue;
      const uint8_t voluto = seg(marche[i].g).avviso;
      std::optional<size_t> ultimo;
      for (size_t k = i; k < fine; ++k)
        if (marche[k].byte == voluto &&
            (!ultimo || treno_[marche[k].e].rango > treno_[*ultimo].rango))
          ultimo = marche[k].e;
      if (!ultimo) continue;
      for (size_t k = i; k < fine; ++k) {
        if (marche[k].byte == voluto) continue;
        const size_t e = marche[k].e;
        prima.push_back({e, *ultimo});
        if (treno_[*ultimo].record.tipo == TipoRecord::kStazione && treno_[e].record.nota.empty())
          treno_[e].record.nota = "before a station whose approach marks write over its own";
      }
    }
    std::vector<double> ranghi;
    for (const EventoTreno& e : treno_) ranghi.push_back(e.rango);
    r_.treno.reserve(r_.treno.size() + treno_.size());
    for (size_t e : ordine_scrittura(std::move(ranghi), prima))
      r_.treno.push_back(std::move(treno_[e].record));
  }

  const std::vector<Segmento>& row_;
  const std::vector<bool>& del_passo_;
  const std::array<Voce, kNumeroVoci>& voci_;
  RecordRecuperati& r_;
  int64_t ultimo_;
  /// Segments already told by a record.
  std::vector<char> coperto_;
  int primo_cartello_ = kPrimaVoceCartelli + 1;
  int stazioni_ = 0;
  /// Segment of a station's mark: the stations that put it there, in order.
  std::map<int64_t, std::vector<int>> marcatori_;
  std::map<int, size_t> indice_stazione_;
  /// Slot of a sign text: the segment that shows its sign.
  std::map<int, int64_t> cartello_;
  std::vector<EventoTreno> treno_;
};

}  // namespace

void recupera_eventi(const std::vector<Segmento>& segmenti, const std::vector<bool>& del_passo,
                     const std::array<Voce, kNumeroVoci>& voci, RecordRecuperati& r) {
  RecuperoEventi(segmenti, del_passo, voci, r).recupera();
}

}  // namespace tratta
