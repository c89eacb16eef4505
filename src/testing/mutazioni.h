// Damaged copies of a description, as an author's slips and a broken disk
// make them: a few bytes changed, lines dropped or repeated, numbers made
// huge or negative, lines cut short. The same seed gives the same copies.
#pragma once

#include <random>
#include <string>
#include <vector>

namespace tratta::testing {

inline std::vector<std::string> righe(const std::string& testo) {
  std::vector<std::string> out;
  size_t inizio = 0;
  while (inizio < testo.size()) {
    size_t fine = testo.find('\n', inizio);
    if (fine == std::string::npos) fine = testo.size() - 1;
    out.push_back(testo.substr(inizio, fine + 1 - inizio));
    inizio = fine + 1;
  }
  return out;
}

/// One damaged copy of `testo`: a few bytes flipped, lines dropped or
/// repeated, numbers made huge or negative.
inline std::string danneggia(const std::string& testo, std::mt19937& rng) {
  std::vector<std::string> r = righe(testo);
  auto caso = [&](size_t n) { return n == 0 ? size_t{0} : std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  const int modifiche = 1 + static_cast<int>(caso(4));
  for (int i = 0; i < modifiche && !r.empty(); ++i) {
    std::string& riga = r[caso(r.size())];
    switch (caso(6)) {
      case 0:
        if (!riga.empty()) riga[caso(riga.size())] = static_cast<char>(caso(256));
        break;
      case 1:
        r.erase(r.begin() + static_cast<long>(caso(r.size())));
        break;
      case 2: {
        size_t k = caso(r.size());
        r.insert(r.begin() + static_cast<long>(k), r[k]);
        break;
      }
      case 3:
      case 4: {
        size_t cifra = riga.find_first_of("0123456789");
        if (cifra == std::string::npos) break;
        static const char* kNumeri[] = {"99999999999", "-999999", "2147483647", "-2147483648",
                                        "65536", "-1", "1000001", "32768"};
        riga.insert(cifra, kNumeri[caso(8)]);
        break;
      }
      default:
        riga = riga.substr(0, caso(riga.size() + 1));
        break;
    }
  }
  std::string out;
  for (const std::string& riga : r) out += riga;
  return out;
}

}  // namespace tratta::testing
