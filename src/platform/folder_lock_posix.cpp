// The folder's lock on POSIX systems: flock on the folder itself.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "platform/folder_lock.h"
#include "platform/posix_system.h"

namespace tratta::platform {

namespace fs = std::filesystem;
using namespace posix;

FileResult<std::optional<FolderLock>> try_lock_folder(const fs::path& folder, LockMode mode) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return fail("cannot lock the folder", folder, errno);
  FolderLock lock;
  lock.folder_ = folder;
  lock.mode_ = mode;
  if (::flock(fd, (mode == LockMode::kExclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) {
    lock.handle_ = fd;
    return std::optional<FolderLock>(std::move(lock));
  }
  const int err = errno;
  ::close(fd);
  if (err == EWOULDBLOCK) return std::optional<FolderLock>();
  // A file system without locks: the run goes on unlocked.
  return std::optional<FolderLock>(std::move(lock));
}

void FolderLock::release() noexcept {
  if (handle_ != -1) ::close(static_cast<int>(handle_));
  handle_ = -1;
}

}  // namespace tratta::platform
