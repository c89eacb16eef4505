// The decompile subcommand: the two descriptions of a compiled scenario,
// written where an author can edit them.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/disk.h"

namespace tratta {

/// decompile DIR [--out DIR2] [--scenario NAME] [--train-number N] [--force]
/// [--json] [--no-wait]
int comando_decompile(const std::vector<std::string>& argomenti, std::ostream& out,
                      std::ostream& err, platform::Disk& disco = platform::system_disk());

/// An unexpected failure of decompile (no memory): exit status 4, its JSON
/// object too when the arguments ask for one.
int riporta_guasto_decompile(const std::vector<std::string>& argomenti, std::string fallimento,
                             std::ostream& out, std::ostream& err);

}  // namespace tratta
