// The numbered fatal message of the run.
#pragma once

#include <cstdint>

namespace tratta {

/// Shows the fatal error `numero` (" Errore n. 1250", from the catalogue)
/// in a message box with one OK button and, once it is closed, ends the
/// program with a failure status.
[[noreturn]] void errore(int32_t numero);

}  // namespace tratta
