// What the Windows sources of the platform share: text between UTF-8 and
// the system's wide characters, the system's own words for an error, a
// file operation's failure as a value, a handle closed when it goes out of
// scope, writes of any length and the program's own path. Only the
// platform's Windows sources include it.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/file_result.h"

namespace tratta::platform::win32 {

std::string utf8(std::wstring_view w);
std::wstring wide(std::string_view s);

/// The system's own text for an error code, without the trailing line end.
std::string system_message(DWORD err);

/// "`what` '`path`': " and the system's text for `err`.
FileError fail(std::string_view what, const std::filesystem::path& path, DWORD err);

/// True when `err` says that the file or a folder on its path is not there.
bool is_missing(DWORD err);

/// Closes a handle when it goes out of scope.
class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() { close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return h_; }
  /// Closes now; false (with GetLastError set) when the system refused.
  bool close() {
    if (!valid()) return true;
    HANDLE h = h_;
    h_ = INVALID_HANDLE_VALUE;
    return CloseHandle(h) != 0;
  }

 private:
  HANDLE h_;
};

/// Writes all of `bytes`, as they are, in pieces that fit a DWORD.
bool write_all(HANDLE h, std::string_view bytes, DWORD& err);

/// The program's own path.
FileResult<std::filesystem::path> module_path();

}  // namespace tratta::platform::win32
