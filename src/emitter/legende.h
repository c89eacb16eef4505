// The column legends of the train description: comment lines over the
// station rows and over the signal rows, whose letters read downward name
// the columns. The built-in train description carries them, and so does
// every train description the decompiler writes.
#pragma once

#include <string_view>

namespace tratta {

inline constexpr std::string_view kLegendaStazioni[] = {
    "-           pos. tipo lung. t  t  m    d d r   d d d   a   o  o  o   nome",
    "-                           p  a  a    2 3 a   1 2 3   c   r  r  r",
    "-                           s  b  r        p               o  m  s",
};

inline constexpr std::string_view kLegendaSegnali[] = {
    "-                1                     destra",
    "-                a  d1 d2 d3 ra       d1 d2 d3 ac",
    "-                v",
};

}  // namespace tratta
