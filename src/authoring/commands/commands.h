// The authoring subcommands: emit the built-in descriptions, compile a
// scenario author's own descriptions with diagnostics, inspect and view
// the compiled files, decompile them back into descriptions.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/outcome/stato_uscita.h"
#include "platform/disk.h"

namespace tratta {

/// The options that `sottocomando` takes, as its help names them (none for
/// a name that is no subcommand): an unknown option is told with the
/// closest of them.
std::span<const std::string_view> opzioni_di(std::string_view sottocomando);

/// The subcommands' names, in the help's order: the one table that the
/// dispatch, the help's pieces and the suggestions of a mistyped name go by.
std::vector<std::string_view> sottocomandi();

/// Runs the subcommand named by `argomenti` (the program's arguments
/// without its name, at least one) and returns the exit status; the files
/// it writes go through `disco`. Never throws: whatever fails ends in an
/// exit status and a message on `err`.
int esegui_comando(const std::vector<std::string>& argomenti, std::ostream& out,
                   std::ostream& err, platform::Disk& disco = platform::system_disk());

}  // namespace tratta
