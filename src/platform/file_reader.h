// A file read a piece at a time at the offsets the reader asks for, without
// holding it whole: a long plan is walked through a buffer of its own size.
// Opened, read and closed by each platform (files_posix.cpp, files_win32.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "platform/file_result.h"

namespace tratta::platform {

class FileReader {
 public:
  /// Opens the existing file `path` for reading.
  static FileResult<FileReader> open(const std::filesystem::path& path);

  FileReader(FileReader&& other) noexcept { *this = std::move(other); }
  FileReader& operator=(FileReader&& other) noexcept;
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;
  ~FileReader() { close(); }

  /// The file's size when it was opened.
  std::uint64_t size() const { return size_; }

  /// Reads `n` bytes from byte `offset` on into `into`, all of them: a file
  /// that ends before is a failure too.
  FileStatus read_at(std::uint64_t offset, char* into, std::size_t n);

 private:
  FileReader() = default;
  void close() noexcept;

  std::filesystem::path path_;
  std::intptr_t handle_ = -1;  // descriptor or HANDLE; -1 when closed
  std::uint64_t size_ = 0;
};

}  // namespace tratta::platform
