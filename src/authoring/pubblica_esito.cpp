#include "authoring/pubblica_esito.h"

#include <variant>

#include "authoring/commands.h"
#include "decompile/scenario_compilato.h"
#include "authoring/view_page.h"

namespace tratta {

void pubblica_esito(PageServer& server, const EsitoComando& esito,
                    const std::filesystem::path& cartella, const NomiScenario& nomi) {
  if (esito.stato != kUscitaOk && esito.stato != kUscitaAvvertenze) {
    server.publish_failure(json_esito(esito));
    return;
  }
  const auto letto = leggi_scenario_compilato(cartella, nomi);
  if (const ProblemaLettura* p = std::get_if<ProblemaLettura>(&letto)) {
    // Written, yet not to be read back (removed meanwhile, a disk that
    // fails): the page cannot show what the compile made.
    EsitoComando non_letto = esito;
    non_letto.stato = kUscitaErroreSistema;
    non_letto.errore = p->messaggio;
    non_letto.messaggio = p->messaggio;
    server.publish_failure(json_esito(non_letto));
    return;
  }
  server.publish_page(pagina_percorso(std::get<ScenarioCompilato>(letto)));
  if (esito.stato == kUscitaAvvertenze) server.publish_failure(json_esito(esito));
}

}  // namespace tratta
