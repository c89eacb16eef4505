// The Windows program's window: the one-shot run's window with its one
// label, the message boxes, the report of a failure and the box that points
// a windowed start of an authoring command to the console twin.
//
// The same layer serves tratta_valle3.exe, a windowed program that gets no
// console, and its console twin tratta_valle3.com, which gets one when it
// is double-clicked and gives it up once its window shows. DPI awareness
// and the themed controls come from the manifest both carry.
//
// TRATTA_HOLD_MS (test aid, read only here): when set to a number of
// milliseconds, the end of the program waits until the window has been up
// that long, so that an automated check can see it. Capped at one minute.

#include <windows.h>

#include <cstdlib>
#include <cwchar>
#include <iostream>
#include <string>

#include "platform/platform.h"
#include "platform/resources.h"
#include "platform/win32_system.h"

namespace tratta::platform {

namespace fs = std::filesystem;
using namespace win32;

namespace {

// Sizes of the window and its label, in twips (1440 per inch).
constexpr int kClientWidthTw = 4200;
constexpr int kClientHeightTw = 2688;
constexpr int kLabelLeftTw = 960;
constexpr int kLabelTopTw = 960;
constexpr int kLabelWidthTw = 2652;
constexpr int kLabelHeightTw = 792;
constexpr int kLabelFontPoints = 24;
constexpr wchar_t kLabelFontFace[] = L"MS Sans Serif";
constexpr wchar_t kWindowClass[] = L"Form1";
constexpr wchar_t kWindowTitle[] = L"tratta_valle3";
constexpr DWORD kMaxHoldMs = 60000;

HWND main_window = nullptr;
HFONT label_font = nullptr;
ULONGLONG window_shown_at = 0;
DWORD hold_ms = 0;

/// True when the standard handle leads to a console, a file or a pipe.
bool leads_somewhere(DWORD which) {
  HANDLE h = GetStdHandle(which);
  return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

/// Pixels for a length in twips at `dpi` pixels per inch.
int twips_to_pixels(int twips, int dpi) { return MulDiv(twips, dpi, 1440); }

DWORD hold_from_environment() {
  wchar_t value[16];
  DWORD n = GetEnvironmentVariableW(L"TRATTA_HOLD_MS", value, 16);
  if (n == 0 || n >= 16) return 0;
  unsigned long ms = std::wcstoul(value, nullptr, 10);
  return ms > kMaxHoldMs ? kMaxHoldMs : static_cast<DWORD>(ms);
}

/// Registered with atexit when a hold is asked for: keeps the window up
/// until it has been shown for `hold_ms`.
void hold_window_at_exit() {
  ULONGLONG shown_for = GetTickCount64() - window_shown_at;
  if (shown_for < hold_ms) Sleep(static_cast<DWORD>(hold_ms - shown_for));
}

}  // namespace

void show_window(std::string_view label) {
  // The console twin, double-clicked, got a console window of its own,
  // which the one-shot run never writes to: let it go. A console shared
  // with a shell stays.
  DWORD console_processes[2];
  if (GetConsoleWindow() != nullptr && GetConsoleProcessList(console_processes, 2) == 1)
    FreeConsole();

  // Sizes follow the screen's real DPI rather than a scaled 96: the
  // manifest declares the program DPI-aware.
  HINSTANCE instance = GetModuleHandleW(nullptr);

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = instance;
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(TRATTA_ICON));
  if (wc.hIcon == nullptr)
    wc.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kWindowClass;
  if (!RegisterClassExW(&wc)) return;  // no window: the run goes on without it

  HDC screen = GetDC(nullptr);
  const int dpi_x = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
  const int dpi_y = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);

  // Fixed size: the window is painted once and never laid out again.
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  RECT frame{0, 0, twips_to_pixels(kClientWidthTw, dpi_x), twips_to_pixels(kClientHeightTw, dpi_y)};
  AdjustWindowRectEx(&frame, style, FALSE, 0);
  main_window = CreateWindowExW(0, kWindowClass, kWindowTitle, style, CW_USEDEFAULT, CW_USEDEFAULT,
                                frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                nullptr, instance, nullptr);
  if (main_window == nullptr) return;

  HWND text =
      CreateWindowExW(0, L"STATIC", wide(label).c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT,
                      twips_to_pixels(kLabelLeftTw, dpi_x), twips_to_pixels(kLabelTopTw, dpi_y),
                      twips_to_pixels(kLabelWidthTw, dpi_x), twips_to_pixels(kLabelHeightTw, dpi_y),
                      main_window, reinterpret_cast<HMENU>(1), instance, nullptr);
  label_font = CreateFontW(-MulDiv(kLabelFontPoints, dpi_y, 72), 0, 0, 0, FW_BOLD, FALSE, FALSE,
                           FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, kLabelFontFace);
  if (text != nullptr && label_font != nullptr)
    SendMessageW(text, WM_SETFONT, reinterpret_cast<WPARAM>(label_font), FALSE);

  ShowWindow(main_window, SW_SHOWDEFAULT);
  UpdateWindow(main_window);
  // Let the system finish showing it (activation, the first paint); after
  // this nothing reads the queue again, so the window is never updated.
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }

  window_shown_at = GetTickCount64();
  hold_ms = hold_from_environment();
  if (hold_ms > 0) std::atexit(hold_window_at_exit);
}

void message_box(std::string_view text) {
  // No title: the system's default caption applies.
  MessageBoxW(main_window, wide(text).c_str(), nullptr, MB_OK);
}

bool command_output_ready() {
  if (leads_somewhere(STD_OUTPUT_HANDLE) && leads_somewhere(STD_ERROR_HANDLE)) return true;
  // The windowed program started with a command from the Explorer, a
  // shortcut or a shell that does not wait for it: there is nowhere to
  // print, so point to the console twin beside it.
  const FileResult<fs::path> own = module_path();
  fs::path twin = own.ok() ? own.value() : fs::path(L"tratta_valle3.exe");
  twin.replace_extension(L".com");
  const std::wstring text =
      L"The authoring commands print into a console, and this program has none.\n\n"
      L"Run them from a command prompt with\n\n" +
      twin.native() +
      L"\n\n(in a command prompt in that folder, typing tratta_valle3 runs it).\n\n"
      L"Nothing was done.";
  MessageBoxW(nullptr, text.c_str(), kWindowTitle, MB_OK | MB_ICONINFORMATION);
  return false;
}

void report_failure(std::string_view text) {
  std::cerr << "tratta_valle3: " << text << std::endl;
  MessageBoxW(main_window, wide(text).c_str(), kWindowTitle, MB_OK | MB_ICONERROR);
}

}  // namespace tratta::platform
