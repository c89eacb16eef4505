// The documents' life in the editor, as the server follows it: opened,
// changed, saved and closed. Each schedules its pair's compile (at once
// for an opening or a save, once the typing pauses for a change); a
// closing forgets what was kept of a pair none of whose descriptions is
// open any more.
#pragma once

#include <nlohmann/json.hpp>

#include "authoring/language_server/method_table.h"

namespace tratta {

nlohmann::json did_open(MethodCall& call);
nlohmann::json did_change(MethodCall& call);
nlohmann::json did_save(MethodCall& call);
nlohmann::json did_close(MethodCall& call);

}  // namespace tratta
