// The temporaries an output set holds while it is written, on Windows, and
// their removal when the console goes away.

#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "platform/win32_system.h"

namespace tratta::platform {

namespace fs = std::filesystem;
using namespace win32;

// A temporary is held by its handle, opened without FILE_SHARE_DELETE: a
// later run cannot delete it while this one lives, and the handle (with
// DELETE access) lets the console handler mark it for deletion when the
// console goes away. Backups are not held: a handle on an output's older
// file would stop the rename that replaces it.

namespace {

constexpr int kSlots = 32;

/// The register of held temporaries, shared with the console handler,
/// which runs on a thread of its own.
struct Register {
  CRITICAL_SECTION lock;
  HANDLE handles[kSlots];
  Register() {
    InitializeCriticalSection(&lock);
    for (HANDLE& h : handles) h = INVALID_HANDLE_VALUE;
  }
};

Register& held_register() {
  static Register r;
  return r;
}

class RegisterLock {
 public:
  RegisterLock() { EnterCriticalSection(&held_register().lock); }
  ~RegisterLock() { LeaveCriticalSection(&held_register().lock); }
  RegisterLock(const RegisterLock&) = delete;
  RegisterLock& operator=(const RegisterLock&) = delete;
};

HANDLE handle_of(const HeldFile& file) {
  return file.handle == -1 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(file.handle);
}

/// Marks the file of `h` to be deleted when its last handle closes.
void mark_for_deletion(HANDLE h) {
  FILE_DISPOSITION_INFO info{};
  info.DeleteFile = TRUE;
  SetFileInformationByHandle(h, FileDispositionInfo, &info, sizeof info);
}

void let_go(HeldFile& file) {
  RegisterLock lock;
  if (file.slot >= 0) held_register().handles[file.slot] = INVALID_HANDLE_VALUE;
  file.slot = -1;
  if (HANDLE h = handle_of(file); h != INVALID_HANDLE_VALUE) CloseHandle(h);
  file.handle = -1;
}

BOOL WINAPI remove_held_on_console_event(DWORD) {
  // Taken for good: an output set in the middle of its renames finishes
  // them first, and nothing is renamed after this.
  EnterCriticalSection(&held_register().lock);
  for (HANDLE h : held_register().handles)
    if (h != INVALID_HANDLE_VALUE) mark_for_deletion(h);
  // Not handled here: the system ends the process, which closes the
  // handles and so deletes the files.
  return FALSE;
}

}  // namespace

FileResult<HeldFile> create_held(const fs::path& path, const fs::path& output) {
  RegisterLock lock;
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return fail("cannot create", output, GetLastError());
  HeldFile file{path, output, reinterpret_cast<std::intptr_t>(h), -1};
  for (int i = 0; i < kSlots; ++i) {
    if (held_register().handles[i] == INVALID_HANDLE_VALUE) {
      held_register().handles[i] = h;
      file.slot = i;
      break;
    }
  }
  return file;
}

FileStatus write_held_at(HeldFile& file, std::uint64_t offset, std::string_view bytes) {
  LARGE_INTEGER where;
  where.QuadPart = static_cast<LONGLONG>(offset);
  if (!SetFilePointerEx(handle_of(file), where, nullptr, FILE_BEGIN))
    return fail("cannot write", file.output, GetLastError());
  DWORD err = 0;
  if (!write_all(handle_of(file), bytes, err)) return fail("cannot write", file.output, err);
  return {};
}

FileResult<bool> hold_backup(const fs::path& existing, const fs::path& backup, HeldFile& out) {
  out = HeldFile{};
  if (CreateHardLinkW(backup.c_str(), existing.c_str(), nullptr)) {
    out.path = backup;
    out.output = existing;
    return false;
  }
  DWORD err = GetLastError();
  if (is_missing(err)) return false;  // gone meanwhile: there is nothing to keep
  if (err == ERROR_NOT_SUPPORTED || err == ERROR_INVALID_FUNCTION ||
      err == ERROR_TOO_MANY_LINKS || err == ERROR_ACCESS_DENIED) {
    // No second name here: the older file itself moves aside.
    if (MoveFileExW(existing.c_str(), backup.c_str(), MOVEFILE_WRITE_THROUGH)) {
      out.path = backup;
      out.output = existing;
      return true;
    }
    err = GetLastError();
  }
  return fail("cannot keep the older file", existing, err);
}

void start_writeback(HeldFile&) noexcept {
  // NTFS gives a rename no extra work to do: nothing to start early.
}

FileStatus rename_held(HeldFile& file, const fs::path& target) {
  let_go(file);  // a file open without FILE_SHARE_DELETE cannot be renamed
  if (!MoveFileExW(file.path.c_str(), target.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return fail("cannot replace", target, GetLastError());
  file.path.clear();
  return {};
}

void remove_held(HeldFile& file) noexcept {
  if (file.path.empty()) return;
  if (HANDLE h = handle_of(file); h != INVALID_HANDLE_VALUE) {
    mark_for_deletion(h);
    let_go(file);
  } else {
    let_go(file);
    DeleteFileW(file.path.c_str());
  }
  file.path.clear();
}

bool remove_if_abandoned(const fs::path& path) noexcept {
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return is_missing(GetLastError());
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  // A live run holds its temporary open without FILE_SHARE_DELETE: the
  // deletion is then refused.
  return DeleteFileW(path.c_str()) != 0;
}

bool delete_quietly(const fs::path& path) noexcept {
  return DeleteFileW(path.c_str()) != 0 || is_missing(GetLastError());
}

void install_interrupt_cleanup() {
  held_register();
  SetConsoleCtrlHandler(remove_held_on_console_event, TRUE);
}

InterruptsHeld::InterruptsHeld() { EnterCriticalSection(&held_register().lock); }

InterruptsHeld::~InterruptsHeld() { LeaveCriticalSection(&held_register().lock); }

}  // namespace tratta::platform
