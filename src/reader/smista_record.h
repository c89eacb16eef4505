// The dispatch of a body's record, which both halves of the reader share:
// the field just read is tested against the keywords of the records of one
// part, in the order of their tests, and each record it names is begun on
// the source, handed to the half's handler and ended.
#pragma once

#include <optional>
#include <string>

#include "reader/field_source.h"
#include "reader/tabella_record.h"

namespace tratta {

/// The records of part `P` that the field just read names, in the order of
/// their keyword tests, each handled by `gestisci(const DefinizioneRecord&)`;
/// the first that stops the reading stops the dispatch with its Arresto.
/// The tests look at the source's field as it stands when each is made.
template <Parte P, typename Gestore>
std::optional<Arresto> smista_record(FieldSource& fonte, Gestore&& gestisci) {
  const std::string& campo = fonte.campo();
  for (const DefinizioneRecord* r : kTurni<P>) {
    if (!campo_nomina(*r, campo)) continue;
    fonte.inizia_record(*r);
    if (std::optional<Arresto> a = gestisci(*r)) return a;
    fonte.fine_record();
  }
  return std::nullopt;
}

}  // namespace tratta
