// The program's own threads on Windows.

#include <functional>
#include <utility>

#include "platform/thread.h"

namespace tratta::platform {

std::jthread start_thread(std::function<void(std::stop_token)> body) {
  // Console control events come on a thread the system starts for them;
  // the program's own threads take none.
  return std::jthread(std::move(body));
}

}  // namespace tratta::platform
