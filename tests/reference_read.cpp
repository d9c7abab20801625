/*
 * Reads a run with one ReadSector call per sector, stepping with NextSector; each chunk is one
 * sector length or the remainder, and a short read ends the run without counting its bytes.
 */
#include "tests/reference_read.h"

namespace d88test {

std::int32_t ReadSectorsOneByOne(d88image::D88Image& image, d88image::SectorAddress at,
                                 std::uint8_t* buffer, std::int32_t length) {
    if (length <= 0 || at.n < 0 || at.n > d88image::kMaxSizeCode) {
        return 0;
    }
    const std::int32_t chunk = d88image::SectorLength(at.n);
    std::int32_t total = 0;
    while (total < length) {
        const std::int32_t wanted = length - total < chunk ? length - total : chunk;
        if (image.ReadSector(at.track, at.c, at.h, at.r, at.n, buffer + total, wanted) < wanted) {
            return total;
        }
        total += wanted;
        at = image.NextSector(at);
    }
    return total;
}

}  // namespace d88test
