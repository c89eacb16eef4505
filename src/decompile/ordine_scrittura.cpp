#include "decompile/ordine_scrittura.h"

#include <algorithm>
#include <functional>
#include <queue>

namespace tratta {

std::vector<size_t> ordine_scrittura(std::vector<double> ranghi,
                                     const std::vector<std::pair<size_t, size_t>>& prima) {
  const size_t n = ranghi.size();
  std::vector<std::vector<size_t>> dopo(n);
  std::vector<size_t> attese(n, 0);
  for (const auto& [a, b] : prima) {
    dopo[a].push_back(b);
    ++attese[b];
  }

  // A record that must come before another takes, a little below, the
  // lowest rank of all it must come before, through every link: it is
  // written just before the first of them. The ranks are settled from the
  // end of the chains back (a circle settles on what it met first).
  std::vector<char> stato(n, 0);  // 0 not seen, 1 under way, 2 settled
  std::function<double(size_t)> rango = [&](size_t a) {
    if (stato[a] != 0) return ranghi[a];
    stato[a] = 1;
    for (size_t b : dopo[a]) ranghi[a] = std::min(ranghi[a], rango(b) - 1e-3);
    stato[a] = 2;
    return ranghi[a];
  };
  for (size_t a = 0; a < n; ++a) rango(a);

  using Voce = std::pair<double, size_t>;
  std::priority_queue<Voce, std::vector<Voce>, std::greater<>> pronti;
  for (size_t a = 0; a < n; ++a)
    if (attese[a] == 0) pronti.push({ranghi[a], a});
  std::vector<size_t> ordine;
  std::vector<char> scritto(n, 0);
  while (ordine.size() < n) {
    size_t a;
    if (!pronti.empty()) {
      a = pronti.top().second;
      pronti.pop();
      if (scritto[a]) continue;
    } else {
      // A circle: the lowest rank left goes first, its waits forgotten.
      a = n;
      for (size_t b = 0; b < n; ++b)
        if (!scritto[b] && (a == n || ranghi[b] < ranghi[a])) a = b;
    }
    scritto[a] = 1;
    ordine.push_back(a);
    for (size_t b : dopo[a]) {
      if (attese[b] > 0 && --attese[b] == 0 && !scritto[b]) pronti.push({ranghi[b], b});
    }
  }
  return ordine;
}

}  // namespace tratta
