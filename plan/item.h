#pragma once
// How one item of the plan is read, and what became of it. d88cut writes
// its files from this, and d88info reports it, so both tell the same story.

#include <cstdint>

#include "d88image/d88image.h"
#include "plan/plan.h"

namespace d88plan {

enum class ItemResult {
    kWhole,    // every byte read
    kShort,    // the first sector read, then a sector that was not; the rest zeros
    kSkipped,  // not even the first sector read: d88cut writes no file
};

// Why the read stopped, when it did.
enum class UnreadReason {
    kNone,         // the item was read whole
    kCannotHold,   // ItemSectors lists nothing for it, or the buffer is too small
    kNoDisk,       // no disk is selected: the image has no disk 0
    kNoTrack,      // the sector's track holds no record: it is not in the image
    kNotFound,     // no record carries the sector's C, H and R
    kOtherSize,    // a record carries its C, H and R with another N
    kShortSector,  // the record holds fewer bytes than were wanted of it
};

// A sector read for an item whose record carries a mark that may mean its
// bytes are not what was written: a status other than 0 (a CRC error,
// deleted data, ...) or a deleted-data mark. The bytes are read as stored.
struct MarkedSector {
    d88image::SectorAddress at;
    std::uint8_t status;
    std::uint8_t deleted;
};

// What a record's status byte and deleted-data mark say, judged once for
// every report of them: an error (a status other than 0 and deleted data),
// deleted data (said by either), and whether the mark only repeats the
// deleted data that the status says.
struct RecordMarks {
    bool error;
    bool deleted;
    bool markRepeatsStatus;
};
RecordMarks JudgeMarks(std::uint8_t status, std::uint8_t deleted);

struct ItemOutcome {
    ItemResult result = ItemResult::kSkipped;
    // skip + length, and how many of them were read from the disk.
    std::int32_t wanted = 0;
    std::int32_t got = 0;
    // The item's own bytes that were read: got less skip, never below 0.
    std::int32_t read = 0;
    // The first and last sector the item reads; not set for kCannotHold.
    d88image::SectorAddress first = {};
    d88image::SectorAddress last = {};
    // The first sector not read, and why; for kShortSector, the bytes the
    // record holds of the `needed` that were asked of it.
    UnreadReason reason = UnreadReason::kNone;
    d88image::SectorAddress unread = {};
    std::int32_t held = 0;
    std::int32_t needed = 0;
    // kOtherSize: the N of the record found instead, and its data size.
    std::int32_t foundN = 0;
    std::int32_t foundBytes = 0;
    // How many of the item's sectors after the unread one the disk holds
    // whole, though a run stops at the first it cannot read.
    std::int32_t laterPresent = 0;
    // When every one of the `read` bytes has the same value (and there is at
    // least one), that value; otherwise -1.
    std::int32_t everyByte = -1;
    // How many of the sectors read are marked, and the first of them.
    std::int32_t marked = 0;
    MarkedSector firstMarked = {};
};

// Whether d88put can put the item back: the same read gives every byte,
// so every sector it writes is one d88cut reads whole.
inline bool CanPut(const ItemOutcome& outcome) {
    return outcome.result == ItemResult::kWhole;
}

// Reads the item from the selected disk, whose sector range must be the
// plan's, into buffer, which has room for `size` bytes, and fills what was
// not read of skip + length with zeros. Nothing is written to the buffer
// when the outcome is kCannotHold, or when size is smaller than skip +
// length, which counts as kCannotHold too.
// The marked sectors that the read takes are counted in the outcome, and
// the first `room` of them, in reading order, written to `marks`.
ItemOutcome ReadItem(d88image::D88Image& image, const PlanItem& item, std::uint8_t* buffer,
                     std::int32_t size, MarkedSector* marks = nullptr, std::int32_t room = 0);

}  // namespace d88plan
