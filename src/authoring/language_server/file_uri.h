// The editor names documents by URI; the server reads them by path. The
// two ways between them, for file: URIs.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tratta {

/// The path of a file: URI ("file:///..."), percent escapes decoded;
/// nothing for another scheme.
std::optional<std::filesystem::path> path_from_uri(std::string_view uri);
/// The file: URI of an absolute path.
std::string uri_from_path(const std::filesystem::path& p);

}  // namespace tratta
