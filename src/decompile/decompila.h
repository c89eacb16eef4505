// The way back from the compiled files to text: the line description and
// the train description from which `compile`, with the same scenario name,
// train number and plan choice, makes the same three files byte for byte,
// checked by compiling them in memory; what no description can give as
// the files hold it is named.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "decompile/confronto.h"
#include "decompile/recupero_curve.h"
#include "decompile/scenario_compilato.h"

namespace tratta {

struct Decompilato {
  /// The bytes of the two descriptions.
  std::string linea, treno;
  /// What the compile of the two gives otherwise than the files hold it:
  /// the descriptions give the same files byte for byte when there is
  /// nothing here, no diagnostic and no fatal error.
  Confronto confronto;

  bool identico() const {
    return confronto.numero_differenze == 0 && confronto.diagnosi.codice_errore == 0 &&
           confronto.errore_fatale == 0;
  }
};

/// The line file's reader for leggi_scenario_compilato that tells its
/// curves into `curve` as its points are read, a piece at a time; a file
/// of another layout than the plan writes is decoded whole first, and one
/// that does not decode is the reading's problem, as inspect gives it.
LetturaLinea leggi_curve(std::optional<CurveRecuperate>& curve);

/// Why no description can give the set `s` at all (a route file longer than
/// any route a line description may state): nothing is written for it.
/// Nothing when descriptions can be written.
std::optional<std::string> fuori_da_ogni_descrizione(const ScenarioCompilato& s);

/// The two descriptions of the scenario `s`, whose plan (when the folder
/// holds a line file) `curve` told; their preambles say they come from the
/// folder `cartella` (as the user named it).
Decompilato decompila(ScenarioCompilato s, const std::optional<CurveRecuperate>& curve,
                      std::string_view cartella);

}  // namespace tratta
