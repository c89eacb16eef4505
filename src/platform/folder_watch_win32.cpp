// Notices of changes to files in folders on Windows, from
// ReadDirectoryChangesW, and the console's interrupts that stop the watch.

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/folder_watch.h"
#include "platform/win32_system.h"

namespace tratta::platform {

namespace fs = std::filesystem;
using namespace win32;

struct FolderWatch::State {
  /// One folder: its handle (INVALID_HANDLE_VALUE while the folder is
  /// gone), the read of its changes under way and where they land, and the
  /// names it looks for.
  struct Folder {
    fs::path path;
    std::vector<fs::path> names;
    HANDLE handle = INVALID_HANDLE_VALUE;
    OVERLAPPED overlapped{};
    alignas(DWORD) unsigned char buffer[16384];
  };
  HANDLE wake = nullptr;  // a manual-reset event that a stop request sets
  std::atomic<bool> stop{false};
  std::vector<std::unique_ptr<Folder>> folders;

  ~State() {
    for (auto& f : folders) {
      close(*f);
      if (f->overlapped.hEvent != nullptr) CloseHandle(f->overlapped.hEvent);
    }
    if (wake != nullptr) CloseHandle(wake);
  }

  /// Ends the read under way and lets the folder go.
  static void close(Folder& f) {
    if (f.handle == INVALID_HANDLE_VALUE) return;
    CancelIoEx(f.handle, &f.overlapped);
    DWORD ignored;
    GetOverlappedResult(f.handle, &f.overlapped, &ignored, TRUE);
    CloseHandle(f.handle);
    f.handle = INVALID_HANDLE_VALUE;
    ResetEvent(f.overlapped.hEvent);
  }

  /// Opens the folder and asks for its changes; the system's error when
  /// it cannot.
  static DWORD watch(Folder& f) {
    f.handle = CreateFileW(f.path.c_str(), FILE_LIST_DIRECTORY,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    if (f.handle == INVALID_HANDLE_VALUE) return GetLastError();
    if (read_changes(f)) return ERROR_SUCCESS;
    const DWORD err = GetLastError();
    close(f);
    return err;
  }

  /// Asks for the folder's next changes; they come when its event is set.
  static bool read_changes(Folder& f) {
    constexpr DWORD kWhat = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE |
                            FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_ATTRIBUTES |
                            FILE_NOTIFY_CHANGE_CREATION;
    ResetEvent(f.overlapped.hEvent);
    return ReadDirectoryChangesW(f.handle, f.buffer, sizeof f.buffer, FALSE, kWhat, nullptr,
                                 &f.overlapped, nullptr) != 0;
  }

  bool any_gone() const {
    return std::any_of(folders.begin(), folders.end(),
                       [](const auto& f) { return f->handle == INVALID_HANDLE_VALUE; });
  }
  /// Watches again each folder that is gone and has come back: true when
  /// one did.
  bool watch_returned() {
    bool back = false;
    for (auto& f : folders)
      if (f->handle == INVALID_HANDLE_VALUE && watch(*f) == ERROR_SUCCESS) back = true;
    return back;
  }
};

FolderWatch::FolderWatch(std::unique_ptr<State> state) : state_(std::move(state)) {}
FolderWatch::FolderWatch(FolderWatch&&) noexcept = default;
FolderWatch& FolderWatch::operator=(FolderWatch&&) noexcept = default;
FolderWatch::~FolderWatch() = default;

FileResult<FolderWatch> FolderWatch::open(const std::vector<fs::path>& files) {
  if (files.empty()) return FileError{"no file to watch"};
  auto state = std::make_unique<State>();
  state->wake = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (state->wake == nullptr) return fail("cannot watch the folder", files.front(), GetLastError());
  // WaitForMultipleObjects takes the stop event and at most 63 folders.
  for (WatchedFolder& w : folders_to_watch(files)) {
    auto f = std::make_unique<State::Folder>();
    f->path = w.folder;
    f->names = std::move(w.names);
    f->overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (f->overlapped.hEvent == nullptr)
      return fail("cannot watch the folder", w.folder, GetLastError());
    const DWORD err = State::watch(*f);
    state->folders.push_back(std::move(f));
    if (err != ERROR_SUCCESS) return fail("cannot watch the folder", w.folder, err);
    if (state->folders.size() >= MAXIMUM_WAIT_OBJECTS)
      return fail("cannot watch the folder", w.folder, ERROR_TOO_MANY_OPEN_FILES);
  }
  return FolderWatch(std::move(state));
}

FileResult<FolderWatch::Outcome> FolderWatch::wait(
    std::optional<std::chrono::milliseconds> timeout) {
  using Clock = std::chrono::steady_clock;
  // While a folder is gone, the watch looks for its return this often.
  constexpr DWORD kLookAgainMs = 200;
  const auto until = timeout ? Clock::now() + *timeout : Clock::time_point::max();
  bool changed = false;
  for (;;) {
    if (state_->stop.load()) return Outcome::kStopped;
    // A folder that has come back is a change: its files may be there.
    if (state_->any_gone() && state_->watch_returned()) changed = true;
    std::vector<HANDLE> events{state_->wake};
    std::vector<State::Folder*> watched;
    for (auto& f : state_->folders) {
      if (f->handle == INVALID_HANDLE_VALUE) continue;
      events.push_back(f->overlapped.hEvent);
      watched.push_back(f.get());
    }
    DWORD ms = INFINITE;
    if (changed) {
      ms = 0;  // only what has come already
    } else if (timeout) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
      ms = static_cast<DWORD>(std::clamp<long long>(left, 0, INFINITE - 1));
    }
    if (state_->any_gone()) ms = std::min(ms, kLookAgainMs);
    const DWORD r =
        WaitForMultipleObjects(static_cast<DWORD>(events.size()), events.data(), FALSE, ms);
    if (r == WAIT_FAILED)
      return FileError{"cannot wait for changes: " + system_message(GetLastError())};
    if (state_->stop.load()) return Outcome::kStopped;
    if (r == WAIT_TIMEOUT) {
      if (changed) return Outcome::kChanged;
      if (timeout && Clock::now() >= until) return Outcome::kTimedOut;
      continue;
    }
    const DWORD i = r - WAIT_OBJECT_0;
    if (i == 0 || i >= events.size()) continue;
    State::Folder& f = *watched[i - 1];
    DWORD got = 0;
    if (!GetOverlappedResult(f.handle, &f.overlapped, &got, FALSE)) {
      if (GetLastError() != ERROR_NOTIFY_ENUM_DIR) {
        // The folder went away (removed, renamed): its files with it.
        State::close(f);
        changed = true;
        continue;
      }
      got = 0;
    }
    // No bytes: more changes than the buffer held, so some were lost.
    if (got == 0) changed = true;
    for (DWORD at = 0; got >= sizeof(FILE_NOTIFY_INFORMATION) && at < got;) {
      const auto* n = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(f.buffer + at);
      const std::size_t units = n->FileNameLength / sizeof(wchar_t);
      if (at + offsetof(FILE_NOTIFY_INFORMATION, FileName) + n->FileNameLength > got) break;
      const std::wstring name(n->FileName, units);
      for (const fs::path& watched_name : f.names)
        if (CompareStringOrdinal(name.c_str(), static_cast<int>(name.size()),
                                 watched_name.c_str(), static_cast<int>(watched_name.native().size()),
                                 TRUE) == CSTR_EQUAL)
          changed = true;
      if (n->NextEntryOffset == 0) break;
      at += n->NextEntryOffset;
    }
    if (!State::read_changes(f)) {
      State::close(f);
      changed = true;
    }
    if (!changed && timeout && Clock::now() >= until) return Outcome::kTimedOut;
  }
}

void FolderWatch::request_stop() noexcept {
  state_->stop.store(true);
  SetEvent(state_->wake);
}

bool FolderWatch::stop_requested() const noexcept { return state_->stop.load(); }

namespace {

std::atomic<FolderWatch*> watch_to_stop{nullptr};
HANDLE watch_stopped = nullptr;  // set once the watch has ended

BOOL WINAPI stop_watch_on_console_event(DWORD event) {
  FolderWatch* watch = watch_to_stop.load();
  if (watch == nullptr) return FALSE;
  const bool first = !watch->stop_requested();
  watch->request_stop();
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
    // The first is handled by the watch; a second one ends the process,
    // the held files removed (remove_held_on_console_event).
    return first ? TRUE : FALSE;
  }
  // The console closed, a logoff, a shutdown: the system ends the process
  // once this returns. The run under way gets a moment to finish its set.
  WaitForSingleObject(watch_stopped, 3000);
  return FALSE;
}

}  // namespace

StopOnInterrupt::StopOnInterrupt(FolderWatch& watch) {
  if (watch_stopped == nullptr) watch_stopped = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (watch_stopped != nullptr) ResetEvent(watch_stopped);
  watch_to_stop.store(&watch);
  SetConsoleCtrlHandler(stop_watch_on_console_event, TRUE);
}

StopOnInterrupt::~StopOnInterrupt() {
  SetConsoleCtrlHandler(stop_watch_on_console_event, FALSE);
  watch_to_stop.store(nullptr);
  if (watch_stopped != nullptr) SetEvent(watch_stopped);
}

}  // namespace tratta::platform
