// The scenario files as one JSON object: every field of every record, so
// that the files can be rebuilt from it byte for byte.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "authoring/inspect/piano_letto.h"
#include "decompile/scenario_compilato.h"

namespace tratta {

/// A double as JSON: the shortest text that reads back to the same double,
/// always with a point or an exponent ("2.0", "1e+22"), so that a reader
/// tells it from the plan's 16-bit integers; a value that JSON cannot hold
/// as a number is a string: "Infinity", "-Infinity", "NaN" for the usual
/// NaN and "NaN(0x...)" with all 64 bits for any other.
std::string numero_json(double v);

/// Walks the plan's metres into `metri`, from the first, as the line file
/// is read; the reading's problem when it cannot.
using ScorriPunti = std::function<std::optional<ProblemaLettura>(const MetriPlanimetria& metri)>;

/// Writes to `out`, a piece at a time as it is made: {"scenario",
/// "train_number", "route": {"file", "segmenti"}, "train": {"file",
/// "voci"}, "line": null (no `planimetria`: no line file) or {"file",
/// "metri_totali", "elements" and, with `punti`, "points": one [x, y] per
/// metre as `punti` walks them, null where empty}}. Names are decoded from
/// Windows-1252. The problem of the walk through the points, when it
/// fails, after what was written until then.
std::optional<ProblemaLettura> scrivi_json_scenario(
    std::ostream& out, const ScenarioCompilato& s,
    const std::optional<PlanimetriaLetta>& planimetria, const ScorriPunti* punti);

}  // namespace tratta
