#pragma once
// What a removal of sources does with the maps.

#include <cstdint>

namespace vendrel {

// Resummed: the zones are summed again without the sources that went. Kept: the maps, their states and
// the measurement points stay as they are, for sources that never took part in them (copies made while
// the summation and the points were held, taken back before they were released).
enum class TMapSums : uint8_t { Resummed, Kept };

} // namespace vendrel
