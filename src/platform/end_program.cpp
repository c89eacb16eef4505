// The end of the program, the same on every platform: every file function
// closes its own handle before it returns, so no file is open here; the
// standard streams are flushed and exit() ends the process with `status`.

#include <cstdlib>
#include <iostream>

#include "platform/platform.h"

namespace tratta::platform {

void end_program(int status) {
  std::cout.flush();
  std::cerr.flush();
  std::exit(status);
}

}  // namespace tratta::platform
