// The language server for the two descriptions, as pure logic: it takes
// the editor's messages (JSON values) one at a time and gives back the
// messages to send. It is built in layers: the protocol (the framing, the
// JSON-RPC envelope, file URIs, UTF-16 positions), the state (the open
// documents, the pairing of the descriptions, the debounce of the
// diagnostics) and the features over that state (hover, completion,
// signature help, outline, diagnostics), reached through one table of
// methods (method_table.h).
//
// Each description is compiled with its partner in memory, never writing
// a file; the diagnostic and the warnings go to the lines they name, on
// the right document of the two. A description open in the editor is
// compiled from its buffer, its partner from the buffer when open, else
// from disk (pairing.h says how partners are found).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "authoring/language_server/file_uri.h"
#include "authoring/language_server/json_rpc.h"
#include "authoring/language_server/partner_reader.h"
#include "authoring/language_server/server_state.h"

namespace tratta {

class LanguageServer {
 public:
  using Orologio = std::chrono::steady_clock;
  using Json = nlohmann::json;
  using FileLetto = tratta::FileLetto;
  using PartnerReader = tratta::PartnerReader;

  /// The reader of the disk: a description read as compile reads it,
  /// within the same bound, a FIFO or a device refused without waiting.
  static FileLetto leggi_da_disco(const std::filesystem::path& p, bool linea) {
    return tratta::leggi_da_disco(p, linea);
  }

  /// `ritardo`: how long after a change the compile waits for the next one;
  /// `leggi`: the reader of the files not open (the disk's by default).
  explicit LanguageServer(std::chrono::milliseconds ritardo = std::chrono::milliseconds(25),
                          PartnerReader leggi = {});

  /// Takes one message of the editor, as its bytes; gives back what to
  /// send now (responses, notifications).
  std::vector<Json> ricevi(std::string_view messaggio,
                           Orologio::time_point adesso = Orologio::now());
  /// When the next compile is due; nothing when none waits.
  std::optional<Orologio::time_point> scadenza() const { return stato_.in_attesa.scadenza(); }
  /// Compiles the pairs whose time has come; their diagnostics.
  std::vector<Json> compila_dovuti(Orologio::time_point adesso = Orologio::now());
  /// True once `exit` came; then the process ends with stato_uscita().
  bool finito() const { return stato_.finito; }
  int stato_uscita() const { return stato_.spento ? 0 : 1; }
  /// How much it keeps of the pairs: compiled routes, compiles due,
  /// documents shown diagnostics, folders listed. Nothing is kept of a
  /// pair none of whose descriptions is open.
  std::size_t ricordati() const {
    return stato_.compilati.size() + stato_.in_attesa.size() + stato_.con_diagnostica.size() +
           stato_.coppie.elenchi();
  }

 private:
  /// The answer to `m` (null for none); what else to send goes to `uscita`.
  Json gestisci(const IncomingMessage& m, Orologio::time_point adesso, std::vector<Json>& uscita);

  ServerState stato_;
};

}  // namespace tratta
