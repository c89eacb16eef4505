/*
 * Converts between file: URIs and filesystem paths in both directions. path_from_uri strips the
 * scheme, decodes each %XX escape into one byte, drops the slash before a drive letter and hands
 * the UTF-8 bytes to the platform layer. uri_from_path writes the path's generic, forward-slash
 * UTF-8 form back, escaping it byte by byte.
 */
#include "authoring/language_server/file_uri.h"

#include <cctype>
#include <charconv>
#include <system_error>

#include "platform/platform.h"

namespace tratta {

namespace fs = std::filesystem;

std::optional<fs::path> path_from_uri(std::string_view uri) {
  constexpr std::string_view kSchema = "file://";
  if (uri.substr(0, kSchema.size()) != kSchema) return std::nullopt;
  uri.remove_prefix(kSchema.size());
  std::string byte;
  for (std::size_t i = 0; i < uri.size(); ++i) {
    // A '%' not followed by two hex digits, as in "a%zz" or a trailing "%4", is kept as it stands.
    if (uri[i] == '%' && i + 2 < uri.size()) {
      unsigned v = 0;
      const auto [fine, e] = std::from_chars(uri.data() + i + 1, uri.data() + i + 3, v, 16);
      if (e == std::errc() && fine == uri.data() + i + 3) {
        byte.push_back(static_cast<char>(v));
        i += 2;
        continue;
      }
    }
    byte.push_back(uri[i]);
  }
  // "/C:/x" on Windows is "C:/x".
  if (byte.size() >= 3 && byte[0] == '/' && byte[2] == ':') byte.erase(0, 1);
  return platform::path_from_utf8(byte);
}

std::string uri_from_path(const fs::path& p) {
  const std::u8string generico = p.generic_u8string();
  const std::string testo(generico.begin(), generico.end());
  std::string out = "file://";
  if (!testo.empty() && testo.front() != '/') out += '/';
  static const char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : testo) {
    if (std::isalnum(c) != 0 || c == '/' || c == '-' || c == '_' || c == '.' || c == '~' ||
        c == ':') {
      out.push_back(static_cast<char>(c));
    } else {
      out += '%';
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

}  // namespace tratta
