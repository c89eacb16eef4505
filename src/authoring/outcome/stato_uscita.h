// The exit statuses of the subcommands: what each number the program ends
// with tells the author, a script or the editor, and the one table of them
// with the names the route page's script reads them by (the page is handed
// them as data, and the help's table is tested against them).
#pragma once

#include <string_view>

namespace tratta {

/// Exit statuses of the subcommands.
enum StatoUscita {
  kUscitaOk = 0,
  kUscitaErroreFatale = 1,
  kUscitaUsoErrato = 2,
  kUscitaDiagnosi = 3,
  kUscitaFileGuasto = 3,     ///< inspect, view: a damaged or foreign scenario file
  kUscitaErroreSistema = 4,  ///< a file that cannot be read or written, no memory
  kUscitaAvvertenze = 5,     ///< compile --strict: the reading gave warnings
  kUscitaTroppoGrande = 6,   ///< compile: a description larger than the bound on its size
  /// decompile: the descriptions are written, but compile makes some
  /// fields of the files otherwise from them
  kUscitaNonIdentico = 7,
};

/// An exit status and its name for the route page's script.
struct NomeStatoUscita {
  StatoUscita stato;
  std::string_view nome;
};

/// Every exit status, once.
inline constexpr NomeStatoUscita kStatiUscita[] = {
    {kUscitaOk, "ok"},
    {kUscitaErroreFatale, "fatal"},
    {kUscitaUsoErrato, "bad_use"},
    {kUscitaDiagnosi, "diagnostic"},
    {kUscitaFileGuasto, "damaged_file"},
    {kUscitaErroreSistema, "system_error"},
    {kUscitaAvvertenze, "warnings"},
    {kUscitaTroppoGrande, "too_large"},
    {kUscitaNonIdentico, "not_identical"},
};

}  // namespace tratta
