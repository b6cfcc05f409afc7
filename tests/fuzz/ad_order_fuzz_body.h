// One fuzz input for the ad order text the maker's server sends: "c:ii,c:ii,c:ii". The checks and the
// parse must hold for any bytes, however short, and read the positions the format gives them.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ads/alt_ads.h"

namespace fuzzing {

inline void exerciseAdOrder(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const bool wellFormed = togglepane::orderTextIsWellFormed(text);
    if (wellFormed && (text.size() < 12 || text[1] != ':' || text[6] != ':' || text[11] != ':' ||
                       text[4] != ',' || text[9] != ','))
        std::abort();
    const togglepane::AdOrder order = togglepane::parseOrderText(text);
    for (int i = 0; i < 3; ++i) {
        const std::size_t at = static_cast<std::size_t>(i) * 5;
        const int code = at < text.size() ? text[at] - '0' : 0;
        if (order.codes[i] != code) std::abort();
        // Two characters as atoi reads them: never more than 99, never less than -9.
        if (order.intervals[i] > 99 || order.intervals[i] < -9) std::abort();
    }
}

}  // namespace fuzzing
