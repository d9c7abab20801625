#pragma once
// The twelve items that d88cut cuts out of disk 0, in cutting order, and the
// sectors each one reads. d88cut, d88info, the web page, the sample and the
// test images all take them from here.

#include <cstdint>
#include <vector>

#include "d88image/d88image.h"

namespace d88plan {

// The plan's disks number the sectors of every track from kFirstSector to
// kLastSector.
constexpr std::int32_t kSectorsPerTrack = d88image::kLastSector - d88image::kFirstSector + 1;

// One item: the address of its first sector, the bytes read and dropped at
// the front, and the bytes that make its file.
struct PlanItem {
    char name[16];
    std::int32_t track;
    std::int32_t c;
    std::int32_t h;
    std::int32_t r;
    std::int32_t n;
    std::int32_t skip;
    std::int32_t length;
};

// The staging buffer that holds one item at a time: 1001 KiB, far more than
// the largest item (PROG, 32 KiB). Its size is the bound that FitsCutBuffer
// checks every item against, so no item can run past it.
constexpr std::int32_t kCutBufferSize = 1025024;

// True when skip and length are not negative and skip + length fits
// kCutBufferSize; d88cut cuts nothing else.
constexpr bool FitsCutBuffer(std::int32_t skip, std::int32_t length) {
    return skip >= 0 && length >= 0 && skip <= kCutBufferSize - length;
}

// PROG, OP and MUS00 to MUS09.
constexpr std::int32_t kPlanSize = 12;

struct Plan {
    PlanItem items[kPlanSize];
    std::int32_t count;
};

// The items in cutting order. MUS items are numbered by their row of the
// table, so a name never shifts when an earlier item is not cut.
Plan MakePlan();

// Selects the disk the items are read from, disk 0 unless --disk says
// another, and sets the plan's sector range, as every read of an item
// needs; false when there is no such disk, and then no sector reads.
bool SelectPlanDisk(d88image::D88Image& image, std::int32_t disk = 0);

// The sectors the item reads, in reading order, from the item's first on,
// stepping as a run of ReadSectors does over tracks numbered kFirstSector
// to kLastSector. Writes those from index `from` on into `sectors`, at most
// `room` of them (`sectors` may be null when room is 0), and returns how
// many sectors the item reads in all: 0 for an item that cannot be held
// (N out of range, skip + length past the cut buffer, or a track, C, H or R
// outside 0 to 0xFFFF).
std::int32_t ItemSectors(const PlanItem& item, std::int32_t from, d88image::SectorAddress* sectors,
                         std::int32_t room);

// Every sector the item reads, as ItemSectors lists them.
std::vector<d88image::SectorAddress> ItemSectorList(const PlanItem& item);

}  // namespace d88plan
