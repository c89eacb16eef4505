/*
 * Compiles two descriptions into a route model in a fixed order: clear the table, read, run the
 * finishing pass, then stamp. The second overload writes the scenario files only when the outcome
 * is writable.
 */
#include "compile/memorizza_percorso.h"

#include "model/finishing_pass.h"
#include "model/scenario_files.h"
#include "model/stamps.h"
#include "reader/memorizza_dati.h"

namespace tratta {

void memorizza_percorso(RouteModel& modello, bool con_planimetria, DescriptionSource& sorgente,
                        EsitoCompilazione& esito) {
  // Reset so that no field of an earlier outcome survives an early return.
  esito = EsitoCompilazione();
  modello.pulisci_voci();
  esito.diagnosi = memorizza_dati(modello, con_planimetria, sorgente, &esito.avvertenze);
  if (auto d = completa_percorso(modello)) registra(esito.diagnosi, std::move(*d));
  // Stamps go on segment 1, so a model without it stops before apponi_timbri and errore_fatale
  // stays 0.
  if (modello.ultimo_segmento < 1 || modello.segmenti.size() < 2) {
    esito.senza_segmenti = true;
    return;
  }
  esito.errore_fatale = apponi_timbri(modello);
}

platform::FileStatus memorizza_percorso(RouteModel& modello, bool con_planimetria,
                                        DescriptionSource& sorgente,
                                        const platform::FolderLock& uscita,
                                        EsitoCompilazione& esito, platform::Disk& disco) {
  memorizza_percorso(modello, con_planimetria, sorgente, esito);
  // A diagnostic alone does not stop the writing; only a fatal stamp error or a missing segment
  // does.
  if (!esito.scrivibile()) return {};
  auto scritti = scrivi_file_scenario(modello, con_planimetria, uscita, disco);
  if (!scritti.ok()) return scritti.status();
  esito.file_scritti = std::move(scritti.value());
  return {};
}

}  // namespace tratta
