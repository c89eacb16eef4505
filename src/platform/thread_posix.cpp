// The program's own threads on POSIX systems, each started with the
// interrupts held, so that they come to the main thread.

#include <pthread.h>
#include <signal.h>

#include <functional>
#include <utility>

#include "platform/posix_system.h"
#include "platform/thread.h"

namespace tratta::platform {

using namespace posix;

std::jthread start_thread(std::function<void(std::stop_token)> body) {
  // A new thread takes the signal mask of the thread that starts it.
  sigset_t held, before;
  sigemptyset(&held);
  for (int signal : kInterrupts) sigaddset(&held, signal);
  ::pthread_sigmask(SIG_BLOCK, &held, &before);
  struct Restore {
    sigset_t* mask;
    ~Restore() { ::pthread_sigmask(SIG_SETMASK, mask, nullptr); }
  } restore{&before};
  return std::jthread(std::move(body));
}

}  // namespace tratta::platform
