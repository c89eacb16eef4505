// The order in which the records of a description are written, where some
// must come before others: a record whose marks another overwrites, an
// event that a station's mark hides.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace tratta {

/// The records 0 to `ranghi.size()` - 1 in the order to write them: each
/// pair (a, b) of `prima` puts a before b, and otherwise a record goes by
/// its rank, the lower first. A record that must come before others takes
/// the place just before the first of them in rank, so that it stands
/// beside what it serves. Where the pairs go round in a circle, the record
/// of the lowest rank among those left goes first.
std::vector<size_t> ordine_scrittura(std::vector<double> ranghi,
                                     const std::vector<std::pair<size_t, size_t>>& prima);

}  // namespace tratta
