/*
 * Converts text between UTF-8 and the system's wide characters, turns system error codes into
 * readable messages, writes whole buffers to a handle and finds the program's own path. The
 * conversions call the system twice, first to size the result and then to fill it. system_message
 * feeds fail, and module_path also uses it for its own error.
 */
#include "platform/win32_system.h"

#include <string>

namespace tratta::platform::win32 {

namespace fs = std::filesystem;

std::string utf8(std::wstring_view w) {
  if (w.empty()) return {};
  // With a null buffer the call returns only the byte count needed; the string is then sized to
  // exactly that and filled by the second call.
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr,
                              nullptr);
  std::string s(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr,
                      nullptr);
  return s;
}

std::wstring wide(std::string_view s) {
  if (s.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

std::string system_message(DWORD err) {
  wchar_t* buffer = nullptr;
  DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, err, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text;
  // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate `buffer`, so it is released with
  // LocalFree whether or not text came back.
  if (n != 0 && buffer != nullptr) text.assign(buffer, n);
  if (buffer != nullptr) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
    text.pop_back();
  // A code with no system text still gives a message, e.g. "error 1234".
  if (text.empty()) return "error " + std::to_string(err);
  return utf8(text) + " (" + std::to_string(err) + ")";
}

FileError fail(std::string_view what, const fs::path& path, DWORD err) {
  return FileError{std::string(what) + " '" + utf8(path.native()) + "': " + system_message(err)};
}

bool is_missing(DWORD err) { return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND; }

bool write_all(HANDLE h, std::string_view bytes, DWORD& err) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    // Each WriteFile takes at most 1 GiB so the length fits a DWORD; a short write advances by
    // `written` and the loop asks for the rest.
    DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
    DWORD written = 0;
    if (!WriteFile(h, p, chunk, &written, nullptr)) {
      err = GetLastError();
      return false;
    }
    p += written;
    left -= written;
  }
  return true;
}

/// The program's own path.
FileResult<fs::path> module_path() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    // A path cut short makes the call return the full buffer size, so only n below the size proves
    // the whole path fit; e.g. 260 wide characters of room for a 300-character path gives 260, and
    // the retry has 520.
    DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) {
      DWORD err = GetLastError();
      return FileError{"cannot find the program's own path: " + system_message(err)};
    }
    if (n < buffer.size()) {
      buffer.resize(n);
      return fs::path(buffer);
    }
    buffer.resize(buffer.size() * 2);  // cut short: try again with more room
  }
}

}  // namespace tratta::platform::win32
