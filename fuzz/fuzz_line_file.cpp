// Fuzz target of a line file read back, as inspect, view and the watch's
// page read it: walked a piece at a time into the plan they take, and
// decoded whole where the walk finds another layout. Properties: nothing
// crashes; where the walk reads the file through, the whole decoder reads
// it too and the two give the same plan (length, elements by tag, extent,
// last point, lines); the page's geometry and thinning of that plan keep
// the first and last point of every line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "authoring/inspect/piano_letto.h"
#include "authoring/page/view_plan_geometry.h"
#include "model/file_linea.h"

namespace {

void verifica(bool condizione) {
  if (!condizione) std::abort();
}

bool stessi(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tratta;
  const std::string_view byte(reinterpret_cast<const char*>(data), size);
  PlanimetriaLetta letto(true, size / 20 + 2);
  const EsitoScorrimento esito = scorri_file_linea(
      size,
      [&](uint64_t offset, char* into, size_t n) {
        verifica(offset + n <= size);
        std::memcpy(into, byte.data() + offset, n);
        return true;
      },
      [&](const ElementoPlanimetria* x, const ElementoPlanimetria* y, size_t n) {
        letto.metri(x, y, n);
      });
  verifica(esito != EsitoScorrimento::kNonLetto);
  const Decodificato<FileLinea> intero = decodifica_file_linea(byte, "fuzz");
  if (esito == EsitoScorrimento::kLetto) {
    verifica(intero.ok());
    const PlanimetriaLetta p = planimetria_letta(intero.valore, true);
    verifica(p.metri_totali() == letto.metri_totali());
    for (TagPlanimetria t :
         {TagPlanimetria::kVuoto, TagPlanimetria::kIntero16, TagPlanimetria::kDoppio})
      verifica(p.conta(t) == letto.conta(t));
    verifica(p.ultimo().has_value() == letto.ultimo().has_value());
    if (p.ultimo()) {
      verifica(p.ultimo()->metro == letto.ultimo()->metro);
      verifica(stessi(p.x0(), letto.x0()) && stessi(p.x1(), letto.x1()));
      verifica(stessi(p.y0(), letto.y0()) && stessi(p.y1(), letto.y1()));
    }
    verifica(p.linee().size() == letto.linee().size());
    for (size_t i = 0; i < p.linee().size(); ++i) verifica(p.linee()[i].size() == letto.linee()[i].size());
  }
  if (!intero.ok()) return 0;
  const PlanimetriaLetta p = planimetria_letta(intero.valore, true);
  if (const auto g = geometria_planimetria(p)) {
    verifica(g->linee.size() == p.linee().size());
    for (size_t i = 0; i < g->linee.size(); ++i) {
      const auto& tenuti = g->linee[i].punti;
      verifica(!tenuti.empty());
      verifica(tenuti.front().metro == p.linee()[i].front().metro);
      verifica(tenuti.back().metro ==
               p.linee()[i].front().metro + static_cast<int64_t>(p.linee()[i].size()) - 1);
    }
  }
  return 0;
}
