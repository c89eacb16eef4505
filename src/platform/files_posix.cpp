// Files on POSIX systems: whether one is there, reading one whole within a
// bound (or the standard input), reading one a piece at a time, deleting,
// the folder's room for writing, a file's identity, the longest name a
// folder takes and the creation of folders.

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/bounded_read.h"
#include "platform/file_reader.h"
#include "platform/platform.h"
#include "platform/posix_system.h"

namespace tratta::platform {

namespace fs = std::filesystem;
using namespace posix;

// Any failure of stat counts as absent, a denied search permission on the way included; a symbolic
// link is followed, so one that leads nowhere is not there.
bool file_exists(const fs::path& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

namespace {

/// Reads the open descriptor `fd` from where it stands to its end, as
/// read_bounded does; `name` for messages.
FileResult<ReadOutcome> read_descriptor(int fd, const fs::path& name, std::uint64_t limit,
                                        std::string& bytes) {
  // The size is known only for a regular file, as the bytes from where the descriptor stands to
  // its end: 1000 bytes with the offset at 200 gives 800. For a pipe or a terminal it stays empty
  // and read_to_end goes on until a read gives 0.
  std::optional<std::uint64_t> size;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (at >= 0 && at <= st.st_size) size = static_cast<std::uint64_t>(st.st_size - at);
  }
  // A read may give fewer bytes than asked, and 0 at the end; one cut short by a signal is tried
  // again.
  const ReadSome read_some = [&](char* into, std::size_t n) -> FileResult<std::size_t> {
    for (;;) {
      const ssize_t got = ::read(fd, into, n);
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) return fail("cannot read", name, errno);
    }
  };
  return read_to_end(read_some, size, limit, bytes);
}

}  // namespace

FileResult<ReadOutcome> read_bounded(const fs::path& path, std::uint64_t limit,
                                     std::string& bytes, ReadKinds kinds) {
  // Cleared first, so that a missing or refused file leaves no old bytes behind.
  bytes.clear();
  // Opened without waiting when only a regular file is taken: the open of
  // a FIFO waits for a writer otherwise.
  const bool regular_only = kinds == ReadKinds::kRegularOnly;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (regular_only ? O_NONBLOCK : 0));
  if (fd < 0) {
    if (errno == ENOENT) return ReadOutcome::kMissing;
    return fail("cannot open", path, errno);
  }
  // Checked on the open descriptor rather than the path, so the file checked is the file read.
  if (regular_only) {
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return ReadOutcome::kNotRegular;
    }
  }
  // The descriptor is closed whatever the read gave, so the result is kept to return after.
  FileResult<ReadOutcome> read = read_descriptor(fd, path, limit, bytes);
  ::close(fd);
  return read;
}

FileResult<ReadOutcome> read_standard_input(std::uint64_t limit, std::string& bytes) {
  return read_descriptor(STDIN_FILENO, fs::path(kStandardInputName), limit, bytes);
}

FileResult<FileReader> FileReader::open(const fs::path& path) {
  FileReader r;
  r.path_ = path;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail("cannot open", path, errno);
  // Set before fstat, so that on its failure the destructor of `r` closes the descriptor.
  r.handle_ = fd;
  struct stat st;
  if (::fstat(fd, &st) != 0) return fail("cannot read", path, errno);
  r.size_ = static_cast<std::uint64_t>(st.st_size);
  return r;
}

void FileReader::close() noexcept {
  if (handle_ != -1) ::close(static_cast<int>(std::exchange(handle_, -1)));
}

// pread leaves the descriptor's own offset alone. A short read goes on from where it stopped: 4096
// asked and 1000 got asks 3096 more at offset + 1000.
FileStatus FileReader::read_at(std::uint64_t offset, char* into, std::size_t n) {
  while (n > 0) {
    const ssize_t got = ::pread(static_cast<int>(handle_), into, n, static_cast<off_t>(offset));
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail("cannot read", path_, errno);
    }
    if (got == 0) return FileError{"cannot read '" + path_.string() + "': the file ends early"};
    into += got;
    n -= static_cast<std::size_t>(got);
    offset += static_cast<std::uint64_t>(got);
  }
  return {};
}

FileStatus delete_file(const fs::path& path) {
  // A file already gone counts as deleted, so deleting twice succeeds.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return fail("cannot delete", path, errno);
  return {};
}

bool directory_writable(const fs::path& directory) {
  struct stat st;
  if (::stat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  // Adding an entry needs search permission too; access checks with the real user and group IDs.
  return ::access(directory.c_str(), W_OK | X_OK) == 0;
}

namespace {
// Device and inode together tell one file from another; the middle field stays 0 here.
FileId identity_of(const struct stat& st) {
  return FileId{static_cast<std::uint64_t>(st.st_dev), 0, static_cast<std::uint64_t>(st.st_ino)};
}
}  // namespace

std::optional<FileId> file_identity(const fs::path& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return identity_of(st);
}

std::optional<FileId> standard_input_identity() {
  struct stat st;
  // A pipe or a terminal as the standard input has no identity.
  if (::fstat(STDIN_FILENO, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return identity_of(st);
}

std::size_t max_name_length(const fs::path& directory) {
  fs::path p = directory.empty() ? fs::path(".") : directory;
  for (;;) {
    // pathconf can return -1 without setting errno when there is no limit; errno is zeroed
    // beforehand so that case falls to NAME_MAX.
    errno = 0;
    long n = ::pathconf(p.c_str(), _PC_NAME_MAX);
    if (n > 0) return static_cast<std::size_t>(n);
    if (errno != ENOENT && errno != ENOTDIR) return NAME_MAX;
    // A folder not made yet takes its nearest existing ancestor's limit: for "out/new/deep" with
    // only "out" there, "out" answers. With nothing left to climb, NAME_MAX.
    fs::path parent = p.parent_path();
    if (parent.empty() || parent == p) parent = p.is_absolute() ? p.root_path() : fs::path(".");
    if (parent == p) return NAME_MAX;
    p = parent;
  }
}

// Counted in bytes of the native string, not in characters.
std::size_t name_length(const fs::path& name) { return name.native().size(); }

FileStatus create_directories(const fs::path& directory) {
  struct stat st;
  // An existing folder is success; an existing file of that name fails with ENOTDIR.
  if (::stat(directory.c_str(), &st) == 0) {
    if (!S_ISDIR(st.st_mode)) return fail("cannot create the folder", directory, ENOTDIR);
    return {};
  }
  const fs::path parent = directory.parent_path();
  if (!parent.empty() && parent != directory) {
    if (FileStatus s = platform::create_directories(parent); !s.ok()) return s;
  }
  // Parents are made first by the recursion above; EEXIST passes, as when another process made the
  // folder meanwhile.
  if (::mkdir(directory.c_str(), 0777) != 0 && errno != EEXIST)
    return fail("cannot create the folder", directory, errno);
  return {};
}

}  // namespace tratta::platform
