// A description's line as the editor's features read it: its fields split
// at the commas, a field read as a whole number, and the record its first
// field names; the lines of a text.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "reader/tabella_record.h"

namespace tratta {

/// The lines of a text, without their line ends.
std::vector<std::string> righe(std::string_view testo);

/// The fields of a record line, split at its commas, blanks trimmed.
std::vector<std::string_view> campi(std::string_view riga);

/// `s` without its leading and trailing blanks.
std::string_view spoglia(std::string_view s);

/// `s` as a whole number; nothing when it is not one.
std::optional<int64_t> numero(std::string_view s);

/// The record that a line's first field names, among `records`; nullptr
/// for none.
const DefinizioneRecord* record_della_riga(std::string_view riga,
                                           std::span<const DefinizioneRecord> records);

/// A record's signature: its keyword and its fields' names, as written.
std::string firma_record(const DefinizioneRecord& r);

/// The records a description holds: the line description's or the train
/// description's.
std::span<const DefinizioneRecord> record_della_descrizione(bool linea);

}  // namespace tratta
