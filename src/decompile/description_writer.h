// The two descriptions written from their records, laid out as the
// built-in ones: a preamble for people, the "[generale]" heading, each kind
// of record under its own section heading, the column legends over the
// stations and the signals, "[fine]"; Windows-1252 bytes, CR LF line ends.
#pragma once

#include <string>
#include <vector>

#include "decompile/recupero.h"

namespace tratta {

/// What the preamble of each description says: where it came from.
struct Provenienza {
  /// The lines of the comment at the top, without their leading "- ".
  std::vector<std::string> righe;
};

/// A line of text that the preamble can hold as it is read back: printable
/// ASCII, every other byte (and the brackets, which could name a heading)
/// as \xNN.
std::string testo_per_preambolo(std::string_view testo);

/// A description's bytes, and the line each record stands on (from 1).
struct DescrizioneScritta {
  std::string testo;
  std::vector<int> riga_di;
};

/// The line description: its header records, then the body's.
DescrizioneScritta scrivi_descrizione_linea(const std::vector<RecordDescrizione>& record,
                                            const Provenienza& da);

/// The train description: its general records, then the body's.
DescrizioneScritta scrivi_descrizione_treno(const std::vector<RecordDescrizione>& record,
                                            const Provenienza& da);

}  // namespace tratta
