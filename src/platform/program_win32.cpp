// The Windows program and its surroundings: its arguments in wide
// characters (so that a program directory with letters outside the ANSI
// code page works), its folder, its standard streams as bytes, the browser,
// the memory and the clock.

#include <windows.h>
#include <shellapi.h>
#include <fcntl.h>
#include <io.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/win32_system.h"

namespace tratta::platform {

namespace fs = std::filesystem;
using namespace win32;

void init(int, char**) {}

std::vector<std::string> arguments() {
  // The narrow argv is in the ANSI code page; the wide command line holds
  // every letter of a path.
  std::vector<std::string> out;
  int n = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &n);
  if (wide == nullptr) return out;
  for (int i = 1; i < n; ++i) out.push_back(utf8(wide[i]));
  LocalFree(wide);
  return out;
}

FileResult<fs::path> program_directory() {
  FileResult<fs::path> p = module_path();
  if (!p.ok()) return p;
  return p.value().parent_path();
}

void binary_standard_streams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
}

bool open_in_browser(const std::string& address) {
  const HINSTANCE done = ShellExecuteW(nullptr, L"open", wide(address).c_str(), nullptr, nullptr,
                                       SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(done) > 32;
}

void prepare_memory(void* p, std::size_t size) noexcept {
  // Pages are mapped on their first touch; nothing is asked ahead here.
  (void)p;
  (void)size;
}

std::string local_clock_time() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char text[16];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", static_cast<unsigned>(now.wHour),
                static_cast<unsigned>(now.wMinute), static_cast<unsigned>(now.wSecond));
  return text;
}

}  // namespace tratta::platform
