// The exit statuses of the subcommands: what each number the program ends
// with tells the author, a script or the editor.
#pragma once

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

}  // namespace tratta
