// Writes a few small images from the test builder into a folder, as the
// fuzzer's starting corpus.

#include <cstdio>
#include <string>

#include "builder/d88_builder.h"
#include "d88image/d88image.h"

using namespace d88builder;

namespace {

// Three tracks of four sectors, R 1 to 4, each sized by code n. From track / 2 and track % 2,
// tracks 0, 1 and 2 get C 0, 0, 1 and H 0, 1, 0.
Disk SmallDisk(const char* name, int n) {
    Disk disk;
    disk.name = name;
    for (int track = 0; track < 3; ++track) {
        for (int r = 1; r <= 4; ++r) {
            disk.tracks[track].push_back(
                Record(track / 2, track % 2, r, n,
                       SectorData(track, r, static_cast<std::size_t>(d88image::SectorLength(n)))));
        }
    }
    return disk;
}

// The ODD disk with sector counts that disagree with its tracks: 0 on two records and 3 on the
// third record of track 0, 16 on every record of track 1. It also has a record on track 2 with no
// data, and an offset of 0x80000000 for track 5.
Disk OddCounts() {
    Disk disk = SmallDisk("ODD", 0);
    disk.tracks[0][0].count = 0;
    disk.tracks[0][1].count = 0;
    disk.tracks[0][2].count = 3;
    for (Sector& sector : disk.tracks[1]) {
        sector.count = 16;
    }
    disk.tracks[2][1].dataSize = 0;
    disk.trackOffsets[5] = 0x80000000u;
    return disk;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: make_seeds FOLDER\n");
        return 1;
    }
    const std::string folder = argv[1];
    // Built once, then reused for its truncated copy.
    const Bytes plan = BuildDisk(PlanDisk());
    Disk zeroSize = SmallDisk("ZERO", 1);
    // The header claims a disk size of zero.
    zeroSize.diskSize = 0;
    // plan-truncated keeps half of the plan image plus 7 bytes, so that file ends inside the
    // image.
    const struct {
        const char* name;
        Bytes bytes;
    } seeds[] = {
        {"plan.d88", plan},
        {"plan-truncated.d88",
         Bytes(plan.begin(), plan.begin() + static_cast<std::ptrdiff_t>(plan.size() / 2 + 7))},
        {"two-disks.d88", BuildImage({SmallDisk("ONE", 0), SmallDisk("TWO", 2)})},
        {"odd-counts.d88", BuildDisk(OddCounts())},
        {"disk-size-zero.d88", BuildDisk(zeroSize)},
        {"endless-walk.d88", HostileImage(4096, Hostile::kEndlessWalk)},
    };
    for (const auto& seed : seeds) {
        // Stops at the first seed that cannot be saved, and the seeds written before it stay.
        if (!SaveFile(folder + "/" + seed.name, seed.bytes)) {
            std::perror(seed.name);
            return 1;
        }
    }
    return 0;
}
