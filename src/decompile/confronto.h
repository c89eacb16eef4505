// The check of two descriptions against the files they were told from:
// compiled in memory as `compile` compiles them, with the same scenario
// name, train number and plan choice, and every field of the files that
// comes out otherwise named.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "decompile/recupero_curve.h"
#include "decompile/scenario_compilato.h"
#include "model/diagnosi.h"
#include "reader/avvertenza.h"

namespace tratta {

/// A field of the files that the descriptions do not give as the file held
/// it; texts of the train file are quoted and in UTF-8.
struct Differenza {
  std::string file;      ///< the scenario file's name
  std::string record;    ///< "segment 203 (at 10150 m)", "slot 5", "metre 1234"
  std::string campo;     ///< the field's name
  std::string nel_file;  ///< its value in the file
  std::string scritto;   ///< its value as the descriptions give it
};

/// The differences kept and named, whatever a foreign file holds; the rest
/// are counted.
inline constexpr size_t kDifferenzeTenute = 1000;

struct Confronto {
  /// The first kDifferenzeTenute differences, in the order of the files.
  std::vector<Differenza> differenze;
  /// All of them, those kept included.
  size_t numero_differenze = 0;
  /// What the compile of the descriptions found; code 0 when nothing.
  Diagnosi diagnosi;
  /// 1250 or 1251 when the descriptions give no files at all.
  int errore_fatale = 0;
  std::vector<Avvertenza> avvertenze;
};

/// Compiles `linea` and `treno` (with a plan when `curve` holds the plan's
/// stretches as the line file told them) and compares the outcome with `s`.
/// The plan is compared as its stretches: the points follow from them by
/// the one arithmetic that the curves were told back with, each checked
/// bit for bit as it was read.
Confronto confronta(const ScenarioCompilato& s, const std::optional<CurveRecuperate>& curve,
                    std::string_view linea, std::string_view treno);

}  // namespace tratta
