// The standard input as bytes that come in over time, on Windows, with a
// wait that another thread can end.

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

#include "platform/byte_stream.h"
#include "platform/platform.h"
#include "platform/win32_system.h"

namespace tratta::platform {

using namespace win32;

namespace {

/// The standard input (a pipe from the editor, a file, a console): each
/// read is a blocking ReadFile on the reading thread, which cancel() ends
/// with CancelSynchronousIo.
class StandardInputStream final : public ByteStream {
 public:
  ~StandardInputStream() override {
    if (reader_ != nullptr) CloseHandle(reader_);
  }
  FileResult<std::size_t> read_some(char* into, std::size_t n) override {
    {
      std::lock_guard<std::mutex> lock(m_);
      if (cancelled_) return std::size_t{0};
      if (reader_ == nullptr)
        DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &reader_, 0,
                        FALSE, DUPLICATE_SAME_ACCESS);
      reading_ = true;
    }
    DWORD got = 0;
    const BOOL ok = ReadFile(GetStdHandle(STD_INPUT_HANDLE), into,
                             static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30)), &got, nullptr);
    const DWORD err = ok ? ERROR_SUCCESS : GetLastError();
    std::lock_guard<std::mutex> lock(m_);
    reading_ = false;
    if (cancelled_) return std::size_t{0};
    if (ok) return static_cast<std::size_t>(got);
    // The writer closed its end of the pipe: the end of the stream.
    if (err == ERROR_BROKEN_PIPE || err == ERROR_HANDLE_EOF) return std::size_t{0};
    return FileError{"cannot read " + std::string(kStandardInputName) + ": " + system_message(err)};
  }
  void cancel() noexcept override {
    // The read may be about to start: asked again until it has ended.
    for (int i = 0; i < 200; ++i) {
      {
        std::lock_guard<std::mutex> lock(m_);
        cancelled_ = true;
        if (!reading_) return;
        if (reader_ != nullptr) CancelSynchronousIo(reader_);
      }
      Sleep(5);
    }
  }

 private:
  std::mutex m_;
  HANDLE reader_ = nullptr;
  bool reading_ = false, cancelled_ = false;
};

}  // namespace

std::unique_ptr<ByteStream> standard_input_stream() {
  return std::make_unique<StandardInputStream>();
}

}  // namespace tratta::platform
