#include "decompile/decompila.h"

#include <algorithm>
#include <iterator>

#include "decompile/description_writer.h"
#include "decompile/recupero.h"
#include "model/file_names.h"
#include "model/segmento.h"
#include "platform/platform.h"

namespace tratta {

namespace fs = std::filesystem;

namespace {

/// The comment at the top of both descriptions.
Provenienza provenienza(const ScenarioCompilato& s, std::string_view cartella,
                        std::string_view quale, size_t differenze) {
  const NomiScenario& n = s.nomi;
  auto dimensione = [](const std::string& nome, uint64_t byte) {
    return nome + " (" + std::to_string(byte) + " bytes)";
  };
  Provenienza da;
  da.righe.push_back(std::string(quale) + " of the scenario " + n.nome_scenario + ", train " +
                     n.numero_treno + ", decompiled from the folder '" + std::string(cartella) +
                     "'");
  std::string file = "which held ";
  if (s.byte_linea) file += dimensione(nome_file_linea(n), *s.byte_linea) + ", ";
  file += dimensione(nome_file_treno(n), s.byte_treno) + " and " +
          dimensione(nome_file_percorso(n), s.byte_percorso);
  da.righe.push_back(file);
  std::string comando =
      "tratta_valle3 compile " + nome_descrizione_linea(n) + " " + nome_descrizione_treno(n);
  const NomiScenario predefiniti = nomi_predefiniti();
  if (n.nome_scenario != predefiniti.nome_scenario) comando += " --scenario " + n.nome_scenario;
  if (n.numero_treno != predefiniti.numero_treno) comando += " --train-number " + n.numero_treno;
  if (!s.byte_linea) comando += " --no-plan";
  da.righe.push_back(comando + " makes those files again,");
  // As many lines either way, so that a line named before the count was
  // known stays the line it named.
  da.righe.push_back(differenze == 0 ? "byte for byte"
                                     : "but for " + std::to_string(differenze) +
                                           " field(s) that no description gives as they held "
                                           "them (the decompile named them)");
  return da;
}

/// Room for as many records as the row can give, its pages given in one
/// call: a change of value where the row changes it (and the last
/// segments' stacked records), a curve a stretch, an event a segment of its
/// kind, what the slots and a station's mark can add.
void riserva(RecordRecuperati& r, const std::vector<Segmento>& segmenti,
             const std::optional<CurveRecuperate>& curve) {
  size_t linea = curve ? curve->tratti.size() : 0, treno = 0;
  for (size_t k = 0; k < segmenti.size(); ++k) {
    const Segmento& b = segmenti[k];
    if (k > 0) {
      const Segmento& a = segmenti[k - 1];
      linea += a.pendenza_seg != b.pendenza_seg;
      treno += (a.vel_limite != b.vel_limite) + (a.aderenza_seg != b.aderenza_seg);
    }
    linea += b.tipo == kIndicatoreVmax || b.tipo == kCartello || b.tipo == kMarcaStazione;
    treno += b.tipo == kSegnale || b.tipo == kInizioRallentamento || b.tipo == kAbbattimento ||
             b.tipo == kAbbattimentoSenzaValore || b.tipo == kMarcaStazione;
  }
  constexpr size_t kAltri = 2 * kCapacitaMontagne + kNumeroVoci + 32;
  r.linea.reserve(linea + kAltri);
  r.treno.reserve(treno + kAltri);
  for (std::vector<RecordDescrizione>* v : {&r.linea, &r.treno})
    platform::prepare_memory(v->data(), v->capacity() * sizeof(RecordDescrizione));
}

}  // namespace

LetturaLinea leggi_curve(std::optional<CurveRecuperate>& curve) {
  return [&curve](const fs::path& file, ScenarioCompilato& s) -> std::optional<ProblemaLettura> {
    // The route's length (slot 84) says how many metres the plan has.
    const int64_t ultimo_metro =
        int64_t{s.voci[kVoceGeneraliPercorso].fine} + kMetriOltreIlPercorso;
    std::optional<RecuperoCurve> recupero;
    if (auto problema = scorri_linea(
            file, s, [&] { recupero.emplace(ultimo_metro); },
            [&](const ElementoPlanimetria* x, const ElementoPlanimetria* y, size_t n) {
              recupero->metri(x, y, n);
            }))
      return problema;
    curve = std::move(*recupero).fine();
    return std::nullopt;
  };
}

std::optional<std::string> fuori_da_ogni_descrizione(const ScenarioCompilato& s) {
  // The longest route a line description may state, and the plan past it.
  const int64_t massimi = segmento_di_tratto(kMetriPercorso + kMetriOltreIlPercorso) + 1;
  if (static_cast<int64_t>(s.segmenti.size()) <= massimi) return std::nullopt;
  return platform::path_to_utf8(s.file_percorso) + ": " + std::to_string(s.segmenti.size()) +
         " segments, more than the " + std::to_string(massimi) +
         " of the longest route a description may state (" + std::to_string(kMetriPercorso) +
         " m): a file of another tool, which no description gives";
}

Decompilato decompila(ScenarioCompilato s, const std::optional<CurveRecuperate>& curve,
                      std::string_view cartella) {
  RecordRecuperati r;
  riserva(r, s.segmenti, curve);
  recupera_generali(s.voci, s.segmenti.size(), r);
  recupera_valori_correnti(s.segmenti, r);
  const int64_t ultimo = static_cast<int64_t>(s.segmenti.size()) - 1;
  if (curve) recupera_curve(curve->tratti, ultimo, r);

  // The row as the reading left it: the abatements that the finishing
  // pass puts back left out.
  const std::vector<bool> del_passo = abbattimenti_del_passo(s.segmenti);
  recupera_eventi(s.segmenti, del_passo, s.voci, r);
  recupera_montagne(s.segmenti, r);
  std::move(r.cartelli.begin(), r.cartelli.end(), std::back_inserter(r.linea));

  // Written and compiled in memory. A record at which the reading stops
  // (what a foreign file holds can put one where its segment is taken) is
  // left out, and the rest compiled again, so that a few fields differ
  // rather than all after it.
  constexpr int kRecordTolti = 50;
  Decompilato d;
  auto scrivi = [&](size_t differenze) {
    DescrizioneScritta l =
        scrivi_descrizione_linea(r.linea, provenienza(s, cartella, "Line description", differenze));
    DescrizioneScritta t = scrivi_descrizione_treno(
        r.treno, provenienza(s, cartella, "Train description", differenze));
    d.linea = std::move(l.testo);
    d.treno = std::move(t.testo);
    return std::make_pair(std::move(l.riga_di), std::move(t.riga_di));
  };
  for (int giro = 0;; ++giro) {
    const auto [righe_linea, righe_treno] = scrivi(0);
    d.confronto = confronta(s, curve, d.linea, d.treno);
    const Diagnosi& diagnosi = d.confronto.diagnosi;
    if (diagnosi.codice_errore == 0 || diagnosi.riga == 0 || giro == kRecordTolti) break;
    const bool linea = diagnosi.file == nome_descrizione_linea(s.nomi);
    std::vector<RecordDescrizione>& record = linea ? r.linea : r.treno;
    const std::vector<int>& righe = linea ? righe_linea : righe_treno;
    const auto it = std::find(righe.begin(), righe.end(), diagnosi.riga);
    if (it == righe.end()) break;
    record.erase(record.begin() + (it - righe.begin()));
  }
  if (d.confronto.numero_differenze > 0) scrivi(d.confronto.numero_differenze);
  return d;
}

}  // namespace tratta
