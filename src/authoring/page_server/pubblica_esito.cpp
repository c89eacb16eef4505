#include "authoring/page_server/pubblica_esito.h"

#include <string>
#include <variant>
#include <vector>

#include "authoring/inspect/piano_letto.h"
#include "authoring/outcome/stato_uscita.h"
#include "authoring/page/view_page.h"
#include "decompile/scenario_compilato.h"

namespace tratta {

namespace {

/// The compile's warnings, each a line as the terminal prints it.
std::vector<std::string> righe_avvertenze(const EsitoComando& e) {
  std::vector<std::string> righe;
  for (const Avvertenza& a : e.avvertenze) righe.push_back(riga_avvertenza(a));
  return righe;
}

}  // namespace

void pubblica_esito(PageServer& server, const EsitoComando& esito,
                    const std::filesystem::path& cartella, const NomiScenario& nomi) {
  if (esito.stato != kUscitaOk && esito.stato != kUscitaAvvertenze) {
    server.pubblica(std::nullopt, json_esito(esito), riga_fallimento(esito),
                    righe_avvertenze(esito));
    return;
  }
  std::optional<PlanimetriaLetta> planimetria;
  const auto letto =
      leggi_scenario_compilato(cartella, nomi, {}, leggi_planimetria(planimetria, true));
  if (const ProblemaLettura* p = std::get_if<ProblemaLettura>(&letto)) {
    // Written, yet not to be read back (removed meanwhile, a disk that
    // fails): the page cannot show what the compile made.
    EsitoComando non_letto = esito;
    non_letto.stato = kUscitaErroreSistema;
    non_letto.fallimento = p->messaggio;
    non_letto.messaggio = p->messaggio;
    server.pubblica(std::nullopt, json_esito(non_letto), riga_fallimento(non_letto),
                    righe_avvertenze(non_letto));
    return;
  }
  server.pubblica(pagina_percorso(std::get<ScenarioCompilato>(letto), planimetria),
                  json_esito(esito), riga_fallimento(esito), righe_avvertenze(esito));
}

}  // namespace tratta
