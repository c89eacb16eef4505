#include "authoring/language_server/language_server.h"

#include <exception>
#include <string>
#include <variant>

#include "authoring/language_server/diagnostics.h"
#include "authoring/language_server/method_table.h"

namespace tratta {

LanguageServer::LanguageServer(std::chrono::milliseconds ritardo, PartnerReader leggi) {
  stato_.ritardo = ritardo;
  stato_.leggi_file = leggi ? std::move(leggi) : PartnerReader(tratta::leggi_da_disco);
}

std::vector<Json> LanguageServer::ricevi(std::string_view messaggio, Orologio::time_point adesso) {
  std::vector<Json> uscita;
  DecodedMessage decoded = decode_message(messaggio);
  if (std::holds_alternative<std::monostate>(decoded)) return uscita;
  if (Json* risposta_errore = std::get_if<Json>(&decoded)) {
    uscita.push_back(std::move(*risposta_errore));
    return uscita;
  }
  const IncomingMessage& m = std::get<IncomingMessage>(decoded);
  Json r;
  try {
    r = gestisci(m, adesso, uscita);
  } catch (const Json::exception& e) {
    // Parameters of the wrong shape.
    if (m.is_request) r = error_response(m.id, kInvalidParams, e.what());
  } catch (const std::exception& e) {
    // Whatever else a request meets (a path the system refuses, no memory)
    // ends that request only.
    const std::string testo = "'" + m.method + "' failed: " + e.what();
    if (m.is_request) {
      r = error_response(m.id, kInternalError, testo);
    } else {
      uscita.push_back(log_message(testo));
    }
  }
  if (!r.is_null()) uscita.insert(uscita.begin(), std::move(r));
  return uscita;
}

Json LanguageServer::gestisci(const IncomingMessage& m, Orologio::time_point adesso,
                              std::vector<Json>& uscita) {
  const Method* metodo = find_method(m.method);
  if (!metodo || metodo->stage != Stage::kAlways) {
    if (stato_.spento)
      return m.is_request ? error_response(m.id, kInvalidRequest, "the server was shut down")
                          : nullptr;
    if (!stato_.inizializzato && (!metodo || metodo->stage != Stage::kUninitialized))
      return m.is_request ? error_response(m.id, kServerNotInitialized, "initialize comes first")
                          : nullptr;
    // Notifications this server does not take are passed over.
    if (!metodo)
      return m.is_request ? error_response(m.id, kMethodNotFound, "no method '" + m.method + "'")
                          : nullptr;
  }
  MethodCall call{stato_, m.params, adesso, uscita};
  Json risultato = metodo->handler(call);
  return metodo->answers ? response(m.id, std::move(risultato)) : nullptr;
}

std::vector<Json> LanguageServer::compila_dovuti(Orologio::time_point adesso) {
  return diagnostics_due(stato_, adesso);
}

}  // namespace tratta
