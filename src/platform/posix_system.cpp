/*
 * Turns a failed file operation, its path and an error number into a FileError value.
 */
#include "platform/posix_system.h"

#include <cstring>
#include <string>

namespace tratta::platform::posix {

namespace fs = std::filesystem;

FileError fail(std::string_view what, const fs::path& path, int err) {
  // strerror's text is copied into the new string at once, before a later call can reuse its
  // buffer.
  return FileError{std::string(what) + " '" + path.string() + "': " + std::strerror(err)};
}

}  // namespace tratta::platform::posix
