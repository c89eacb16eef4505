// The temporaries an output set holds while it is written, on POSIX
// systems, their removal on an interrupt, and the interrupts held off
// while an output set renames its files.

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "platform/posix_system.h"

namespace tratta::platform {

namespace fs = std::filesystem;
using namespace posix;

namespace {

// The interrupt cleanup's register of held files: fixed memory, so that the
// signal handler reads it without allocating. A slot is free (0), being
// filled (1) or names a held file (2).
constexpr int kSlots = 32;
struct Slot {
  std::atomic<int> state{0};
  char path[PATH_MAX] = {};
};
// Constant-initialised: no page of it is touched before a slot is taken.
constinit Slot slots[kSlots];

int register_held(const fs::path& path) {
  if (path.native().size() >= PATH_MAX) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int free = 0;
    if (slots[i].state.compare_exchange_strong(free, 1)) {
      std::memcpy(slots[i].path, path.c_str(), path.native().size() + 1);
      slots[i].state.store(2);
      return i;
    }
  }
  return -1;  // full: a leftover is then removed by the next run
}

void unregister_held(HeldFile& file) {
  if (file.slot >= 0) slots[file.slot].state.store(0);
  file.slot = -1;
}

void close_held(HeldFile& file) {
  if (file.handle >= 0) ::close(static_cast<int>(file.handle));
  file.handle = -1;
}

}  // namespace

namespace posix {

extern "C" void remove_held_on_interrupt(int signal) {
  for (Slot& slot : slots)
    if (slot.state.load() == 2) ::unlink(slot.path);
  // The handler was reset to the default action when it was called: the
  // signal, raised again, ends the process once the handler returns.
  ::raise(signal);
}

}  // namespace posix

FileResult<HeldFile> create_held(const fs::path& path, const fs::path& output) {
  HeldFile file{path, output, -1, register_held(path)};
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    int err = errno;
    unregister_held(file);
    return fail("cannot create", output, err);
  }
  file.handle = fd;
  // The lock says "in use" to later runs; it goes with the process, however
  // that ends. A file system without locks leaves the file unlocked.
  ::flock(fd, LOCK_EX | LOCK_NB);
  return file;
}

FileStatus write_held_at(HeldFile& file, std::uint64_t offset, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::pwrite(static_cast<int>(file.handle), p, left, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("cannot write", file.output, errno);
    }
    p += n;
    left -= static_cast<size_t>(n);
    offset += static_cast<std::uint64_t>(n);
  }
  return {};
}

FileResult<bool> hold_backup(const fs::path& existing, const fs::path& backup, HeldFile& out) {
  out = HeldFile{backup, existing, -1, register_held(backup)};
  if (::link(existing.c_str(), backup.c_str()) == 0) {
    int fd = ::open(backup.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
      out.handle = fd;
      ::flock(fd, LOCK_EX | LOCK_NB);
    }
    return false;
  }
  int err = errno;
  unregister_held(out);
  if (err == ENOENT) {  // gone meanwhile: there is nothing to keep
    out.path.clear();
    return false;
  }
  if (err == EPERM || err == EOPNOTSUPP || err == EXDEV || err == EMLINK) {
    // No second name here: the older file itself moves aside. It is not
    // registered with the interrupt cleanup, which must never delete it.
    if (::rename(existing.c_str(), backup.c_str()) == 0) return true;
    err = errno;
  }
  out.path.clear();
  return fail("cannot keep the older file", existing, err);
}

void start_writeback(HeldFile& file) noexcept {
#ifdef __linux__
  if (file.handle >= 0)
    ::sync_file_range(static_cast<int>(file.handle), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
  (void)file;
#endif
}

FileStatus rename_held(HeldFile& file, const fs::path& target) {
  if (::rename(file.path.c_str(), target.c_str()) != 0) return fail("cannot replace", target, errno);
  unregister_held(file);
  close_held(file);
  file.path.clear();
  return {};
}

void remove_held(HeldFile& file) noexcept {
  if (file.path.empty()) return;
  ::unlink(file.path.c_str());
  unregister_held(file);
  close_held(file);
  file.path.clear();
}

bool remove_if_abandoned(const fs::path& path) noexcept {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (S_ISLNK(st.st_mode)) return ::unlink(path.c_str()) == 0;
  if (!S_ISREG(st.st_mode)) return false;
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  bool gone = false;
  struct stat held;
  // A live run holds its lock until the file is renamed or removed.
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) {
    gone = ::fstat(fd, &held) == 0 && held.st_dev == st.st_dev && held.st_ino == st.st_ino &&
           ::unlink(path.c_str()) == 0;
  }
  ::close(fd);
  return gone;
}

bool delete_quietly(const fs::path& path) noexcept {
  return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

void install_interrupt_cleanup() {
  for (int signal : kInterrupts) {
    struct sigaction old;
    if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = remove_held_on_interrupt;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int other : kInterrupts) sigaddset(&action.sa_mask, other);
    ::sigaction(signal, &action, nullptr);
  }
}

namespace {
sigset_t interrupts_before;
}

InterruptsHeld::InterruptsHeld() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kInterrupts) sigaddset(&set, signal);
  ::pthread_sigmask(SIG_BLOCK, &set, &interrupts_before);
}

InterruptsHeld::~InterruptsHeld() { ::pthread_sigmask(SIG_SETMASK, &interrupts_before, nullptr); }

}  // namespace tratta::platform
