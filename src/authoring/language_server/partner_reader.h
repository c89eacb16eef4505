// The reading of a description that is not open in the editor (most often
// the partner of one that is): as compile reads it, within the same bound,
// a FIFO or a device refused without waiting. A test gives a reader of its
// own.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tratta {

/// What the reading of a file that is not open in the editor found.
struct FileLetto {
  /// Its bytes; nothing when it is not there or cannot be read.
  std::optional<std::string> byte;
  /// Why it cannot be read, naming it; empty when it is read or missing.
  std::string guasto;
};

/// Reads a file that is not open in the editor, as a description is read
/// (`linea`: the line description, for messages).
using PartnerReader = std::function<FileLetto(const std::filesystem::path&, bool linea)>;

/// The reader of the disk.
FileLetto leggi_da_disco(const std::filesystem::path& p, bool linea);

}  // namespace tratta
