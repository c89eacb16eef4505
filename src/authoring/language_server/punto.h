// The line a request of the editor points at (its textDocument and
// position), in its document, with the record it holds: what hover and
// signature help read.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "authoring/language_server/server_state.h"
#include "reader/tabella_record.h"

namespace tratta {

struct Punto {
  std::filesystem::path path;
  std::string riga;
  int n;
  /// The record the line holds; nullptr for none.
  const DefinizioneRecord* record;
};

/// The line `params` points at; nothing for a document that is no file or
/// a line it does not have.
std::optional<Punto> punto(const ServerState& s, const nlohmann::json& params);

}  // namespace tratta
