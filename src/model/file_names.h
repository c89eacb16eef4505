// Names of the files of one scenario, built from its two identifiers.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tratta {

/// The scenario name and the train number; every file name is built from
/// them.
struct NomiScenario {
  std::string nome_scenario;
  std::string numero_treno;
};

/// The built-in identifiers of the one-shot run.
inline NomiScenario nomi_predefiniti() { return {"Tratta_Valle3", "30"}; }

inline std::string nome_descrizione_linea(const NomiScenario& n) {
  return n.nome_scenario + "_linea.txt";
}
inline std::string nome_descrizione_treno(const NomiScenario& n) {
  return n.nome_scenario + "_" + n.numero_treno + "-.txt";
}
/// The scenario name that line description `nome` was built from
/// (NAME_linea.txt); nothing for another name, or an empty NAME.
inline std::optional<std::string> scenario_da_descrizione_linea(std::string_view nome) {
  const NomiScenario vuoti;
  const std::string coda = nome_descrizione_linea(vuoti);  // "_linea.txt"
  if (nome.size() <= coda.size() || !nome.ends_with(coda)) return std::nullopt;
  return std::string(nome.substr(0, nome.size() - coda.size()));
}

/// The identifiers that train description `nome` was built from
/// (NAME_NUMBER-.txt, the number holding no '_'); nothing for another
/// name, or one with an empty NAME or NUMBER.
inline std::optional<NomiScenario> nomi_da_descrizione_treno(std::string_view nome) {
  const NomiScenario vuoti;
  const std::string coda = nome_descrizione_treno(vuoti);  // "_-.txt"
  const std::string_view fine = std::string_view(coda).substr(1);  // "-.txt"
  if (!nome.ends_with(fine)) return std::nullopt;
  nome.remove_suffix(fine.size());
  const std::size_t sotto = nome.rfind('_');
  if (sotto == std::string_view::npos || sotto == 0 || sotto + 1 == nome.size())
    return std::nullopt;
  return NomiScenario{std::string(nome.substr(0, sotto)), std::string(nome.substr(sotto + 1))};
}

inline std::string nome_note(const NomiScenario& n) {
  return n.nome_scenario + "_" + n.numero_treno + "_note.txt";
}
inline std::string nome_rallentamenti(const NomiScenario& n) {
  return n.nome_scenario + "_" + n.numero_treno + "_rallentamenti.txt";
}
inline std::string nome_scheda_treno(const NomiScenario& n) {
  return n.nome_scenario + "_" + n.numero_treno + "_scheda_treno.txt";
}
inline std::string nome_file_linea(const NomiScenario& n) {
  return n.nome_scenario + "_linea.dat";
}
inline std::string nome_file_treno(const NomiScenario& n) {
  return n.nome_scenario + "_" + n.numero_treno + ".sim";
}
inline std::string nome_file_percorso(const NomiScenario& n) {
  return n.nome_scenario + "_" + n.numero_treno + ".dat";
}

/// The scenario files, in the order compile writes them: the line file
/// (only with a plan), the train file, the route file.
inline std::vector<std::string> nomi_file_scenario(const NomiScenario& n,
                                                   bool con_planimetria = true) {
  std::vector<std::string> nomi;
  if (con_planimetria) nomi.push_back(nome_file_linea(n));
  nomi.push_back(nome_file_treno(n));
  nomi.push_back(nome_file_percorso(n));
  return nomi;
}

/// The route page that view writes when not told where.
inline std::string nome_pagina(const NomiScenario& n) {
  return n.nome_scenario + "_" + n.numero_treno + ".html";
}

}  // namespace tratta
