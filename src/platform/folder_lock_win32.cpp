// The folder's lock on Windows: a byte-range lock on a hidden file in it.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <utility>

#include "platform/folder_lock.h"
#include "platform/win32_system.h"

namespace tratta::platform {

namespace fs = std::filesystem;
using namespace win32;

FileResult<std::optional<FolderLock>> try_lock_folder(const fs::path& folder, LockMode mode) {
  // A folder's handle takes no byte-range lock: a hidden file in it does.
  const fs::path file = folder / kLockFileName;
  HANDLE h = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (h == INVALID_HANDLE_VALUE) return fail("cannot lock the folder", folder, GetLastError());
  FolderLock lock;
  lock.folder_ = folder;
  lock.mode_ = mode;
  OVERLAPPED at{};
  const DWORD flags =
      (mode == LockMode::kExclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0) | LOCKFILE_FAIL_IMMEDIATELY;
  if (LockFileEx(h, flags, 0, 1, 0, &at)) {
    lock.handle_ = reinterpret_cast<std::intptr_t>(h);
    return std::optional<FolderLock>(std::move(lock));
  }
  const DWORD err = GetLastError();
  CloseHandle(h);
  if (err == ERROR_LOCK_VIOLATION || err == ERROR_SHARING_VIOLATION)
    return std::optional<FolderLock>();
  // A file system without locks: the run goes on unlocked.
  return std::optional<FolderLock>(std::move(lock));
}

void FolderLock::release() noexcept {
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = -1;
}

}  // namespace tratta::platform
