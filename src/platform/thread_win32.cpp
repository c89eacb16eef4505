// The program's own threads on Windows.

#include <windows.h>

#include <functional>
#include <utility>

#include "platform/thread.h"
#include "platform/win32_system.h"

namespace tratta::platform {

namespace fs = std::filesystem;
using namespace win32;

std::jthread start_thread(std::function<void(std::stop_token)> body) {
  // Console control events come on a thread the system starts for them;
  // the program's own threads take none.
  return std::jthread(std::move(body));
}

}  // namespace tratta::platform
