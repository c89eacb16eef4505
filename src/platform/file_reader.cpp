#include "platform/file_reader.h"

#include <utility>

namespace tratta::platform {

// Opening, reading and closing are each platform's (files_posix.cpp,
// files_win32.cpp); handing the file on is the same on both.
FileReader& FileReader::operator=(FileReader&& other) noexcept {
  if (this != &other) {
    close();
    path_ = std::move(other.path_);
    handle_ = std::exchange(other.handle_, -1);
    size_ = other.size_;
  }
  return *this;
}

}  // namespace tratta::platform
