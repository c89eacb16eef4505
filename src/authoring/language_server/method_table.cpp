/*
 * Holds the server's method table, where each row gives an LSP method name, the stage at which it
 * is taken, whether its handler's result is sent as the answer, the handler, and a JSON capability
 * fragment. find_method scans the rows by exact name, and capabilities merges every non-empty
 * fragment in row order, so the rows that share "textDocumentSync" combine into one object. The
 * initialize handler marks the state initialized, applies an optional fixed pair from
 * initializationOptions, and returns those capabilities with the server's name and version.
 */
#include "authoring/language_server/method_table.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "authoring/language_server/completion.h"
#include "authoring/language_server/document_sync.h"
#include "authoring/language_server/hover.h"
#include "authoring/language_server/json_rpc.h"
#include "authoring/language_server/outline.h"
#include "authoring/language_server/signature_help.h"
#include "authoring/outcome/version.h"
#include "platform/platform.h"

namespace tratta {

namespace fs = std::filesystem;

namespace {

/// The pair that `initializationOptions` {"line": PATH, "train": PATH}
/// fixes; names that make no two files are said and left out, and the
/// pairs are then found by their names.
void coppia_delle_opzioni(MethodCall& call) {
  const Json& params = call.params;
  // A missing or non-object initializationOptions, or a missing or non-string "line" or "train",
  // returns without a message; only a pair of strings that fails below is reported.
  if (!params.contains("initializationOptions") || !params["initializationOptions"].is_object())
    return;
  const Json& o = params["initializationOptions"];
  if (!o.contains("line") || !o.contains("train") || !o["line"].is_string() ||
      !o["train"].is_string())
    return;
  // Each path has its own error code, so a failure of either one rejects the pair.
  std::error_code el, et;
  const std::string l = o["line"], t = o["train"];
  const fs::path linea = fs::absolute(platform::path_from_utf8(l), el);
  const fs::path treno = fs::absolute(platform::path_from_utf8(t), et);
  // Rejected when either name is empty, either cannot be made absolute, or both become the same
  // path, as with {"line": "a.txt", "train": "a.txt"}.
  if (l.empty() || t.empty() || el || et || linea == treno) {
    call.uscita.push_back(
        log_message("initializationOptions: the pair {\"line\": \"" + l + "\", \"train\": \"" + t +
                    "\"} names no two files; the descriptions are paired by their names"));
  } else {
    // The fixed pair holds absolute paths, so it matches documents by their full path.
    call.stato.coppie.fissa(CoppiaDescrizioni{linea, treno});
  }
}

Json initialize_server(MethodCall& call) {
  // Set before the options are read, so a rejected pair still leaves the server initialized.
  call.stato.inizializzato = true;
  coppia_delle_opzioni(call);
  return {{"capabilities", capabilities()},
          {"serverInfo", {{"name", "tratta_valle3"}, {"version", TRATTA_VERSION}}}};
}

Json shut_down(MethodCall& call) {
  call.stato.spento = true;
  // The row for shutdown answers, so this null becomes the response's result.
  return nullptr;
}

Json exit_server(MethodCall& call) {
  // The exit row does not answer, so this null is dropped.
  call.stato.finito = true;
  return nullptr;
}

Json hover_of(MethodCall& call) { return hover(call.stato, call.params); }
Json completion_of(MethodCall& call) { return completion(call.stato, call.params); }
Json signature_help_of(MethodCall& call) { return signature_help(call.stato, call.params); }
Json outline_of(MethodCall& call) { return outline(call.stato, call.params); }

// find_method returns the first row with a name, and the merge applies the fragments in this
// order, so a later fragment wins on a key that both set.
constexpr Method kMethods[] = {
    {"exit", Stage::kAlways, false, exit_server, ""},
    {"initialize", Stage::kUninitialized, true, initialize_server, ""},
    {"shutdown", Stage::kInitialized, true, shut_down, ""},
    {"textDocument/didOpen", Stage::kInitialized, false, did_open,
     R"({"textDocumentSync": {"openClose": true}})"},
    {"textDocument/didChange", Stage::kInitialized, false, did_change,
     R"({"textDocumentSync": {"change": 1}})"},
    {"textDocument/didSave", Stage::kInitialized, false, did_save,
     R"({"textDocumentSync": {"save": true}})"},
    {"textDocument/didClose", Stage::kInitialized, false, did_close,
     R"({"textDocumentSync": {"openClose": true}})"},
    {"textDocument/hover", Stage::kInitialized, true, hover_of, R"({"hoverProvider": true})"},
    {"textDocument/completion", Stage::kInitialized, true, completion_of,
     R"({"completionProvider": {"triggerCharacters": []}})"},
    {"textDocument/signatureHelp", Stage::kInitialized, true, signature_help_of,
     R"({"signatureHelpProvider": {"triggerCharacters": [","]}})"},
    {"textDocument/documentSymbol", Stage::kInitialized, true, outline_of,
     R"({"documentSymbolProvider": true})"},
};

}  // namespace

std::span<const Method> methods() { return kMethods; }

const Method* find_method(std::string_view name) {
  for (const Method& m : kMethods)
    if (m.name == name) return &m;
  return nullptr;
}

Json capabilities() {
  Json out = Json::object();
  for (const Method& m : kMethods)
    if (!m.capability.empty()) out.merge_patch(Json::parse(m.capability));
  return out;
}

}  // namespace tratta
