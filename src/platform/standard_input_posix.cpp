// The standard input as bytes that come in over time, on POSIX systems,
// with a wait that another thread can end.

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/byte_stream.h"
#include "platform/platform.h"
#include "platform/posix_system.h"

namespace tratta::platform {

namespace fs = std::filesystem;
using namespace posix;

namespace {

/// The standard input, waited for together with an eventfd that cancel()
/// writes to.
class StandardInputStream final : public ByteStream {
 public:
  StandardInputStream() : wake_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
  ~StandardInputStream() override {
    if (wake_ >= 0) ::close(wake_);
  }
  FileResult<std::size_t> read_some(char* into, std::size_t n) override {
    for (;;) {
      if (cancelled_.load()) return std::size_t{0};
      struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_, POLLIN, 0}};
      const int ready = ::poll(fds, wake_ >= 0 ? 2 : 1, -1);
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0) return fail("cannot read", fs::path(kStandardInputName), errno);
      if (cancelled_.load()) return std::size_t{0};
      const ssize_t got = ::read(STDIN_FILENO, into, n);
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno == EINTR || errno == EAGAIN) continue;
      return fail("cannot read", fs::path(kStandardInputName), errno);
    }
  }
  void cancel() noexcept override {
    cancelled_.store(true);
    const std::uint64_t one = 1;
    if (wake_ >= 0) [[maybe_unused]] ssize_t ignored = ::write(wake_, &one, sizeof one);
  }

 private:
  int wake_;
  std::atomic<bool> cancelled_{false};
};

}  // namespace

std::unique_ptr<ByteStream> standard_input_stream() {
  return std::make_unique<StandardInputStream>();
}

}  // namespace tratta::platform
