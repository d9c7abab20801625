#include "plan/plan.h"

#include <cstdio>
#include <initializer_list>

namespace d88plan {

namespace {

// One MUS item: its first sector, counted over the whole disk from track 0,
// R 1, and its size in bytes.
struct CutEntry {
    std::int32_t absoluteSector;
    std::int32_t length;
};

const CutEntry kMusTable[] = {
    {432, 512}, {434, 512}, {436, 256}, {437, 256}, {438, 512},
    {440, 768}, {443, 768}, {446, 768}, {449, 768}, {452, 512},
};

static_assert(2 + sizeof kMusTable / sizeof kMusTable[0] == kPlanSize,
              "PROG, OP and the MUS table");

// An item d88cut can hold: its sectors fit the cut buffer, and its address
// is small enough that stepping over all of them cannot overflow.
bool CanHold(const PlanItem& item) {
    constexpr std::int32_t kLargestField = 0xFFFF;
    for (const std::int32_t field : {item.track, item.c, item.h, item.r}) {
        if (field < 0 || field > kLargestField) {
            return false;
        }
    }
    return item.n >= 0 && item.n <= d88image::kMaxSizeCode && FitsCutBuffer(item.skip, item.length);
}

}  // namespace

Plan MakePlan() {
    Plan plan = {
        {
            {"PROG", 2, 1, 0, 1, 1, 0, 0x8000},
            {"OP", 29, 14, 1, 1, 1, 0, 0xF00},
        },
        2,
    };
    std::int32_t number = 0;
    for (const CutEntry& entry : kMusTable) {
        // The plan's own sectors to a track, whatever range a reader is set to.
        const std::int32_t track = entry.absoluteSector / kSectorsPerTrack;
        PlanItem& item = plan.items[plan.count++];
        std::snprintf(item.name, sizeof item.name, "MUS%02d", static_cast<int>(number++));
        item.track = track;
        item.c = track / 2;
        item.h = track % 2;
        item.r = entry.absoluteSector % kSectorsPerTrack + d88image::kFirstSector;
        item.n = 1;
        item.skip = 0;
        item.length = entry.length;
    }
    return plan;
}

bool SelectPlanDisk(d88image::D88Image& image, std::int32_t disk) {
    const bool selected = image.SelectDisk(disk);
    image.SetSectorRange(d88image::kFirstSector, d88image::kLastSector);
    return selected;
}

std::int32_t ItemSectors(const PlanItem& item, std::int32_t from, d88image::SectorAddress* sectors,
                         std::int32_t room) {
    if (!CanHold(item)) {
        return 0;
    }
    const std::int32_t chunk = d88image::SectorLength(item.n);
    const std::int32_t wanted = item.skip + item.length;
    const std::int32_t count = wanted / chunk + (wanted % chunk != 0 ? 1 : 0);
    d88image::SectorAddress at = {item.track, item.c, item.h, item.r, item.n};
    for (std::int32_t i = 0, written = 0; i < count && written < room; ++i) {
        if (i >= from) {
            sectors[written++] = at;
        }
        at = d88image::NextSector(at, d88image::kFirstSector, d88image::kLastSector);
    }
    return count;
}

}  // namespace d88plan
