// tratta_genera [DIR]: writes gen_line.txt and gen_train.txt, the line and
// train description of the 1,000,000 m route, into DIR (default: the current
// directory) and prints what they hold. Compile them with
//   tratta_valle3 compile DIR/gen_line.txt DIR/gen_train.txt --out OUT

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "percorso_lungo.h"

namespace {

// Writes the bytes as they are and replaces any earlier file; a file that could not be opened
// leaves the stream failed, so the flush check catches that too and throws.
void scrivi(const std::filesystem::path& path, const std::string& testo) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(testo.data(), static_cast<std::streamsize>(testo.size()));
  if (!out.flush()) throw std::runtime_error("cannot write '" + path.string() + "'");
}

}  // namespace

int main(int argc, char** argv) {
  // Any argument starting with '-' (such as --help) gets the usage message, and so does more than
  // one argument; usage errors exit with 2.
  if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
    std::cerr << "usage: tratta_genera [DIR]\n";
    return 2;
  }
  try {
    const std::filesystem::path cartella = argc == 2 ? argv[1] : ".";
    // Does nothing when the folder already exists; a failure throws and ends up in the catch
    // below.
    std::filesystem::create_directories(cartella);
    // Both descriptions are built in memory before either file is written.
    const tratta::bench::PercorsoGenerato g = tratta::bench::genera_percorso_lungo();
    scrivi(cartella / "gen_line.txt", g.linea);
    scrivi(cartella / "gen_train.txt", g.treno);
    const auto& n = g.conteggi;
    std::printf(
        "gen_line.txt  %zu bytes: route %d m, %d gradients, %d curves, %d montagna stretches "
        "(%d with markers, %d within 150 m of the one before), %d speed indicators, %d signs\n"
        "gen_train.txt %zu bytes: %d speed and %d adhesion records, %d signals (%d guarding "
        "slowdowns), %d stations, %d slowdowns, %d code abatements\n",
        g.linea.size(), tratta::bench::kLunghezzaPercorsoLungo, n.pendenze, n.curve, n.montagne,
        n.montagne_con_marcatori, n.montagne_accostate, n.indicatori, n.cartelli, g.treno.size(),
        n.velocita, n.aderenze, n.segnali, n.segnali_a_protezione, n.stazioni, n.rallentamenti,
        n.abbattimenti);
  } catch (const std::exception& e) {
    // A failure to create the folder or write either file exits with 1, kept apart from the usage
    // status 2.
    std::cerr << "tratta_genera: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
