#include "authoring/inspect/inspect_json.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ostream>

#include "authoring/outcome/display_text.h"
#include "model/file_percorso.h"
#include "model/file_treno.h"
#include "model/windows1252.h"
#include "platform/platform.h"

namespace tratta {

namespace {

/// The JSON as it is made, written to its stream a piece at a time: memory
/// does not grow with the route.
class JsonWriter {
 public:
  explicit JsonWriter(std::ostream& out) : out_(out) {}
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;
  ~JsonWriter() { svuota(); }

  JsonWriter& operator+=(std::string_view t) {
    if (t.size() > kByte - pieno_) {
      svuota();
      if (t.size() > kByte) {
        out_.write(t.data(), static_cast<std::streamsize>(t.size()));
        return *this;
      }
    }
    std::memcpy(buffer_ + pieno_, t.data(), t.size());
    pieno_ += t.size();
    return *this;
  }
  JsonWriter& operator+=(char c) {
    if (pieno_ == kByte) svuota();
    buffer_[pieno_++] = c;
    return *this;
  }

  void intero(int64_t v) {
    riserva(24);
    pieno_ = static_cast<size_t>(std::to_chars(buffer_ + pieno_, buffer_ + kByte, v).ptr - buffer_);
  }

  /// As numero_json gives it, without a string of its own for a finite value.
  void numero(double v) {
    if (!std::isfinite(v)) {
      *this += numero_json(v);
      return;
    }
    riserva(40);
    char* inizio = buffer_ + pieno_;
    char* fine = std::to_chars(inizio, buffer_ + kByte, v).ptr;
    bool ha_punto = false;
    for (const char* c = inizio; c < fine; ++c) ha_punto |= *c == '.' || *c == 'e';
    if (!ha_punto) {
      fine[0] = '.';
      fine[1] = '0';
      fine += 2;
    }
    pieno_ = static_cast<size_t>(fine - buffer_);
  }

  void svuota() {
    out_.write(buffer_, static_cast<std::streamsize>(pieno_));
    pieno_ = 0;
  }

 private:
  static constexpr size_t kByte = 64 * 1024;

  void riserva(size_t n) {
    if (kByte - pieno_ < n) svuota();
  }

  std::ostream& out_;
  size_t pieno_ = 0;
  char buffer_[kByte];
};

/// `"nome": v` after the separator `sep`.
void campo(JsonWriter& out, const char* sep, const char* nome, int64_t v) {
  out += sep;
  out += '"';
  out += nome;
  out += "\": ";
  out.intero(v);
}

void elemento(JsonWriter& out, const ElementoPlanimetria& e) {
  switch (e.tag) {
    case TagPlanimetria::kVuoto:
      out += "null";
      return;
    case TagPlanimetria::kIntero16:
      out.intero(static_cast<int64_t>(e.valore));
      return;
    case TagPlanimetria::kDoppio:
      out.numero(e.valore);
      return;
  }
}

/// A record's value: a number, or a name decoded from Windows-1252.
void valore(JsonWriter& out, int64_t v) { out.intero(v); }
void valore(JsonWriter& out, const std::string& nome) {
  out += json_stringa(decode_windows1252(nome));
}

/// Each record as an object of its fields, in file order, one a line.
template <typename Records, typename Fields>
void elenco_record(JsonWriter& out, const Records& tutti, const Fields& campi) {
  const char* prima = "\n    {";
  for (const auto& r : tutti) {
    out += prima;
    prima = ",\n    {";
    const char* sep = "";
    for_each_field(campi, [&](const auto& f) {
      out += sep;
      out += '"';
      out += f.name;
      out += "\": ";
      valore(out, r.*f.member);
      sep = ", ";
    });
    out += '}';
  }
}

/// The plan's points, one [x, y] a metre (null where both are empty), four
/// a line, as they come.
class PuntiJson {
 public:
  explicit PuntiJson(JsonWriter& out) : out_(out) {}

  void metri(const ElementoPlanimetria* x, const ElementoPlanimetria* y, size_t n) {
    for (size_t i = 0; i < n; ++i, ++m_) {
      out_ += m_ ? (m_ % 4 ? ", " : ",\n    ") : "\n    ";
      if (x[i].tag == TagPlanimetria::kVuoto && y[i].tag == TagPlanimetria::kVuoto) {
        out_ += "null";
        continue;
      }
      out_ += '[';
      elemento(out_, x[i]);
      out_ += ", ";
      elemento(out_, y[i]);
      out_ += ']';
    }
  }

 private:
  JsonWriter& out_;
  uint64_t m_ = 0;
};

}  // namespace

std::string numero_json(double v) {
  if (std::isnan(v)) {
    // The one NaN that arithmetic gives reads "NaN"; any other keeps its
    // bits, so that the file can still be rebuilt from the text.
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    if (bits == 0x7FF8000000000000u) return "\"NaN\"";
    char b[32];
    std::snprintf(b, sizeof b, "\"NaN(0x%016llx)\"", static_cast<unsigned long long>(bits));
    return b;
  }
  if (std::isinf(v)) return v > 0 ? "\"Infinity\"" : "\"-Infinity\"";
  char b[40];
  const auto r = std::to_chars(b, b + sizeof b, v);
  std::string t(b, r.ptr);
  if (t.find_first_of(".e") == std::string::npos) t += ".0";
  return t;
}

std::optional<ProblemaLettura> scrivi_json_scenario(
    std::ostream& out, const ScenarioCompilato& s,
    const std::optional<PlanimetriaLetta>& planimetria, const ScorriPunti* punti) {
  JsonWriter j(out);
  j += "{\"scenario\": " + json_stringa(s.nomi.nome_scenario) +
       ", \"train_number\": " + json_stringa(s.nomi.numero_treno) + ",\n";
  j += "\"route\": {\"file\": " + json_stringa(platform::path_to_utf8(s.file_percorso)) +
       ", \"segmenti\": [";
  elenco_record(j, s.segmenti, kCampiSegmento);
  j += "\n  ]},\n\"train\": {\"file\": " + json_stringa(platform::path_to_utf8(s.file_treno)) +
       ", \"voci\": [";
  elenco_record(j, s.voci, kCampiVoce);
  j += "\n  ]},\n\"line\": ";
  if (!planimetria) {
    j += "null}\n";
    return std::nullopt;
  }
  j += "{\"file\": " + json_stringa(platform::path_to_utf8(s.file_linea));
  campo(j, ", ", "metri_totali", planimetria->metri_totali());
  campo(j, ", \"elements\": {", "empty",
        static_cast<int64_t>(planimetria->conta(TagPlanimetria::kVuoto)));
  campo(j, ", ", "int16", static_cast<int64_t>(planimetria->conta(TagPlanimetria::kIntero16)));
  campo(j, ", ", "double", static_cast<int64_t>(planimetria->conta(TagPlanimetria::kDoppio)));
  j += '}';
  if (punti) {
    j += ",\n  \"points\": [";
    PuntiJson p(j);
    if (auto problema = (*punti)([&p](const ElementoPlanimetria* x, const ElementoPlanimetria* y,
                                      size_t n) { p.metri(x, y, n); }))
      return problema;
    j += "]";
  }
  j += "}}\n";
  return std::nullopt;
}

}  // namespace tratta
