// Prints the first line (28 bytes) of track 2's sector R 1 of an image's
// disk 0. Its own names match some of the library's, which stay in their
// namespace.

#include <d88image/d88image.h>

#include <cstdint>
#include <cstdio>

constexpr std::int32_t kMaxTracks = 1;
struct SectorAddress {
    int sector;
};
std::uint16_t ReadU16Le(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0]);
}

int main(int argc, char* argv[]) {
    d88image::D88Image image;
    std::uint8_t data[256];
    const SectorAddress at = {kMaxTracks + 1};
    if (argc != 2 || !image.Open(argv[1]) || !image.SelectDisk(0) ||
        image.ReadSector(at.sector, 1, 0, 1, 1, data, sizeof data) != 256 ||
        ReadU16Le(data) != d88image::ReadU16Le(data) % 256) {
        return 1;
    }
    std::fwrite(data, 1, 28, stdout);
    return 0;
}
