// Files on Windows, through the wide-character functions: whether one is
// there, reading one whole within a bound (or the standard input), reading
// one a piece at a time, deleting, the folder's room for writing, a file's
// identity, the longest name a folder takes and the creation of folders.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/bounded_read.h"
#include "platform/file_reader.h"
#include "platform/platform.h"
#include "platform/win32_system.h"

namespace tratta::platform {

namespace fs = std::filesystem;
using namespace win32;

bool file_exists(const fs::path& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

namespace {

/// Reads the open handle `h` from where it stands to its end, as
/// read_bounded does; `name` for messages.
FileResult<ReadOutcome> read_handle(HANDLE h, const fs::path& name, std::uint64_t limit,
                                    std::string& bytes) {
  std::optional<std::uint64_t> size;
  LARGE_INTEGER whole{}, at{}, zero{};
  if (GetFileType(h) == FILE_TYPE_DISK && GetFileSizeEx(h, &whole) &&
      SetFilePointerEx(h, zero, &at, FILE_CURRENT) && at.QuadPart >= 0 &&
      at.QuadPart <= whole.QuadPart)
    size = static_cast<std::uint64_t>(whole.QuadPart - at.QuadPart);
  const ReadSome read_some = [&](char* into, std::size_t n) -> FileResult<std::size_t> {
    const DWORD ask = n > (1u << 30) ? (1u << 30) : static_cast<DWORD>(n);
    DWORD got = 0;
    if (ReadFile(h, into, ask, &got, nullptr)) return static_cast<std::size_t>(got);
    const DWORD err = GetLastError();
    // The writer closed its end of a pipe: the end of the stream.
    if (err == ERROR_BROKEN_PIPE) return std::size_t{0};
    return fail("cannot read", name, err);
  };
  return read_to_end(read_some, size, limit, bytes);
}

}  // namespace

FileResult<ReadOutcome> read_bounded(const fs::path& path, std::uint64_t limit,
                                     std::string& bytes, ReadKinds kinds) {
  bytes.clear();
  Handle file(CreateFileW(
      path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.valid()) {
    DWORD err = GetLastError();
    if (is_missing(err)) return ReadOutcome::kMissing;
    return fail("cannot open", path, err);
  }
  // A named pipe, a console, a device: only a file of the disk is a file.
  if (kinds == ReadKinds::kRegularOnly && GetFileType(file.get()) != FILE_TYPE_DISK)
    return ReadOutcome::kNotRegular;
  return read_handle(file.get(), path, limit, bytes);
}

FileResult<ReadOutcome> read_standard_input(std::uint64_t limit, std::string& bytes) {
  bytes.clear();
  const fs::path name(kStandardInputName);
  HANDLE h = GetStdHandle(STD_INPUT_HANDLE);
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return fail("cannot read", name, ERROR_INVALID_HANDLE);
  return read_handle(h, name, limit, bytes);
}

FileResult<FileReader> FileReader::open(const fs::path& path) {
  FileReader r;
  r.path_ = path;
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return fail("cannot open", path, GetLastError());
  r.handle_ = reinterpret_cast<std::intptr_t>(h);
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(h, &size)) return fail("cannot read", path, GetLastError());
  r.size_ = static_cast<std::uint64_t>(size.QuadPart);
  return r;
}

void FileReader::close() noexcept {
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(std::exchange(handle_, -1)));
}

FileStatus FileReader::read_at(std::uint64_t offset, char* into, std::size_t n) {
  while (n > 0) {
    const DWORD ask = n > (1u << 30) ? (1u << 30) : static_cast<DWORD>(n);
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    if (!ReadFile(reinterpret_cast<HANDLE>(handle_), into, ask, &got, &at)) {
      const DWORD err = GetLastError();
      if (err != ERROR_HANDLE_EOF) return fail("cannot read", path_, err);
    }
    if (got == 0)
      return FileError{"cannot read '" + utf8(path_.native()) + "': the file ends early"};
    into += got;
    n -= got;
    offset += got;
  }
  return {};
}

FileStatus delete_file(const fs::path& path) {
  if (!DeleteFileW(path.c_str())) {
    DWORD err = GetLastError();
    if (!is_missing(err)) return fail("cannot delete", path, err);
  }
  return {};
}

bool directory_writable(const fs::path& directory) {
  DWORD attributes = GetFileAttributesW(directory.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
    return false;
  // Read-only attributes on folders mean nothing to Windows; only trying
  // tells. The probe file goes away when its handle is closed.
  fs::path probe = directory / (L".tratta-probe-" + std::to_wstring(GetCurrentProcessId()));
  Handle file(CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  return file.valid();
}

namespace {

/// The file system's own index of the open file (NtQueryInformationFile,
/// FileInternalInformation): asked of the file alone, so that no volume
/// serial number is needed, which some volumes refuse to give.
bool file_index(HANDLE h, std::uint64_t& index) {
  struct IoStatus {
    union {
      LONG status;
      void* pointer;
    };
    ULONG_PTR information;
  };
  using Query = LONG(WINAPI*)(HANDLE, IoStatus*, void*, ULONG, int);
  constexpr int kFileInternalInformation = 6;
  static const Query query = reinterpret_cast<Query>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationFile")));
  LARGE_INTEGER value{};
  IoStatus io{};
  if (query == nullptr || query(h, &io, &value, sizeof value, kFileInternalInformation) < 0)
    return false;
  index = static_cast<std::uint64_t>(value.QuadPart);
  return true;
}

/// A number for the volume that holds the open file, from the name of its
/// mount point, taken from the file's final path (links and junctions
/// followed): files on one volume give the same number.
std::uint64_t volume_number(HANDLE h) {
  std::wstring final_path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetFinalPathNameByHandleW(h, final_path.data(), static_cast<DWORD>(final_path.size()),
                                        FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0) return 0;
    if (n < final_path.size()) {
      final_path.resize(n);
      break;
    }
    final_path.resize(n + 1);
  }
  std::wstring mount(final_path.size() + 1, L'\0');
  if (!GetVolumePathNameW(final_path.c_str(), mount.data(), static_cast<DWORD>(mount.size())))
    return 0;
  mount.resize(std::wcslen(mount.c_str()));
  CharUpperBuffW(mount.data(), static_cast<DWORD>(mount.size()));
  return std::hash<std::wstring>{}(mount);
}

/// The identity of the open file `h`.
std::optional<FileId> identity_of(HANDLE h) {
  std::uint64_t index = 0;
  if (!file_index(h, index)) return std::nullopt;
  return FileId{volume_number(h), 0, index};
}

}  // namespace

std::optional<FileId> file_identity(const fs::path& path) {
  Handle file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) return std::nullopt;
  return identity_of(file.get());
}

std::optional<FileId> standard_input_identity() {
  HANDLE h = GetStdHandle(STD_INPUT_HANDLE);
  if (h == nullptr || h == INVALID_HANDLE_VALUE || GetFileType(h) != FILE_TYPE_DISK)
    return std::nullopt;
  return identity_of(h);
}

std::size_t max_name_length(const fs::path& directory) {
  std::error_code ec;
  fs::path p = fs::absolute(directory.empty() ? fs::path(L".") : directory, ec);
  while (!ec && !fs::exists(p, ec) && p.has_relative_path()) p = p.parent_path();
  // Asked through a handle, for the limit alone: the volume's label and
  // serial are not needed (and a volume may refuse them).
  Handle folder(CreateFileW(p.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  DWORD longest = 0;
  if (folder.valid() &&
      GetVolumeInformationByHandleW(folder.get(), nullptr, 0, nullptr, &longest, nullptr, nullptr,
                                    0) &&
      longest > 0)
    return longest;
  return 255;
}

std::size_t name_length(const fs::path& name) { return name.native().size(); }

FileStatus create_directories(const fs::path& directory) {
  DWORD attributes = GetFileAttributesW(directory.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
      return fail("cannot create the folder", directory, ERROR_DIRECTORY);
    return {};
  }
  const fs::path parent = directory.parent_path();
  if (!parent.empty() && parent != directory && parent.has_relative_path()) {
    if (FileStatus s = platform::create_directories(parent); !s.ok()) return s;
  }
  if (!CreateDirectoryW(directory.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
    return fail("cannot create the folder", directory, GetLastError());
  return {};
}

}  // namespace tratta::platform
