#include "plan/item.h"

#include <cstring>

#include "plan/disk.h"

namespace d88plan {

namespace {

std::int32_t EveryByte(const std::uint8_t* bytes, std::int32_t count) {
    if (count <= 0) {
        return -1;
    }
    for (std::int32_t i = 1; i < count; ++i) {
        if (bytes[i] != bytes[0]) {
            return -1;
        }
    }
    return bytes[0];
}

d88image::SectorAddress SectorOf(const PlanItem& item, std::int32_t index) {
    d88image::SectorAddress at = {};
    ItemSectors(item, index, &at, 1);
    return at;
}

constexpr std::int32_t kHeader = d88image::kSectorHeaderSize;

// The first record of a track listing with the ID, or null.
const std::uint8_t* FindRecord(const std::uint8_t* headers, std::int32_t count,
                               const d88image::SectorAddress& at, bool anyN) {
    for (std::int32_t i = 0; i < count; ++i) {
        const d88image::SectorHeader header = d88image::DecodeSectorHeader(headers + kHeader * i);
        if (header.c == at.c && header.h == at.h && header.r == at.r &&
            (anyN ? header.n != at.n : header.n == at.n)) {
            return headers + kHeader * i;
        }
    }
    return nullptr;
}

// Why the sector gave nothing: its track is not there; or a record has its
// ID but no data for the reader; or none has its C, H and R; or one has them
// with another N.
void ExplainEmpty(d88image::D88Image& image, ItemOutcome& outcome) {
    const d88image::SectorAddress& at = outcome.unread;
    std::uint8_t headers[kHeader * kListRoom];
    const std::int32_t count = ListTrack(image, at.track, headers, kListRoom);
    const std::uint8_t* other = FindRecord(headers, count, at, true);
    if (count == 0) {
        outcome.reason = UnreadReason::kNoTrack;
    } else if (FindRecord(headers, count, at, false) != nullptr) {
        outcome.reason = UnreadReason::kShortSector;
    } else if (other != nullptr) {
        const d88image::SectorHeader header = d88image::DecodeSectorHeader(other);
        outcome.reason = UnreadReason::kOtherSize;
        outcome.foundN = header.n;
        outcome.foundBytes = header.dataSize;
    } else {
        outcome.reason = UnreadReason::kNotFound;
    }
}

// How many of the item's sectors after `index` a record holds whole, each
// track listed once.
std::int32_t CountLaterPresent(d88image::D88Image& image, const PlanItem& item, std::int32_t index,
                               std::int32_t sectors, std::int32_t wanted) {
    const std::int32_t chunk = d88image::SectorLength(item.n);
    std::uint8_t headers[kHeader * kListRoom];
    std::int32_t listedTrack = -1;
    std::int32_t count = 0;
    std::int32_t present = 0;
    for (std::int32_t i = index + 1; i < sectors; ++i) {
        const d88image::SectorAddress at = SectorOf(item, i);
        if (at.track != listedTrack) {
            listedTrack = at.track;
            count = ListTrack(image, at.track, headers, kListRoom);
        }
        const std::uint8_t* record = FindRecord(headers, count, at, false);
        const std::int32_t need = wanted - i * chunk < chunk ? wanted - i * chunk : chunk;
        present +=
            record != nullptr && d88image::DecodeSectorHeader(record).dataSize >= need ? 1 : 0;
    }
    return present;
}

// Counts the marked sectors a read takes, as the reader hands them over.
struct MarkTally {
    const PlanItem& item;
    ItemOutcome& outcome;
    MarkedSector* marks;
    std::int32_t room;
};

void TallyMark(void* context, std::int32_t index, const d88image::SectorHeader& header) {
    MarkTally& tally = *static_cast<MarkTally*>(context);
    if (header.status == 0 && header.deleted == 0) {
        return;
    }
    const MarkedSector marked = {SectorOf(tally.item, index), header.status, header.deleted};
    if (tally.outcome.marked == 0) {
        tally.outcome.firstMarked = marked;
    }
    if (tally.outcome.marked < tally.room) {
        tally.marks[tally.outcome.marked] = marked;
    }
    ++tally.outcome.marked;
}

}  // namespace

RecordMarks JudgeMarks(std::uint8_t status, std::uint8_t deleted) {
    const bool deletedStatus = status == d88image::kStatusDeletedData;
    return {status != 0 && !deletedStatus, deleted != 0 || deletedStatus,
            deletedStatus && deleted == d88image::kDeletedData};
}

ItemOutcome ReadItem(d88image::D88Image& image, const PlanItem& item, std::uint8_t* buffer,
                     std::int32_t size, MarkedSector* marks, std::int32_t room) {
    ItemOutcome outcome;
    const std::int32_t sectors = ItemSectors(item, 0, &outcome.first, 1);
    if (sectors == 0 || size < item.skip + item.length) {
        outcome.first = {};
        outcome.reason = UnreadReason::kCannotHold;
        return outcome;
    }
    outcome.wanted = item.skip + item.length;
    outcome.last = SectorOf(item, sectors - 1);
    const std::int32_t chunk = d88image::SectorLength(item.n);

    MarkTally tally = {item, outcome, marks, marks != nullptr ? room : 0};
    outcome.got = image.ReadSectors(item.track, item.c, item.h, item.r, item.n, buffer,
                                    outcome.wanted, TallyMark, &tally);
    outcome.read = outcome.got > item.skip ? outcome.got - item.skip : 0;
    outcome.everyByte = EveryByte(buffer + item.skip, outcome.read);
    if (outcome.got == outcome.wanted) {
        outcome.result = ItemResult::kWhole;
        return outcome;
    }
    outcome.result = outcome.got == 0 ? ItemResult::kSkipped : ItemResult::kShort;

    const d88image::SectorAddress at = SectorOf(item, outcome.got / chunk);
    outcome.unread = at;
    const std::int32_t left = outcome.wanted - outcome.got;
    outcome.needed = left < chunk ? left : chunk;
    if (image.GetMediaType() < 0) {
        // No disk: every sector is missing, and that is the reason to give.
        outcome.reason = UnreadReason::kNoDisk;
    } else {
        // Asked again on its own, the sector tells whether it is missing or
        // short; the room past what was read holds it for a moment.
        outcome.held = image.ReadSector(at.track, at.c, at.h, at.r, at.n, buffer + outcome.got,
                                        outcome.needed);
        outcome.reason = UnreadReason::kShortSector;
        if (outcome.held == 0) {
            ExplainEmpty(image, outcome);
        }
        outcome.laterPresent =
            CountLaterPresent(image, item, outcome.got / chunk, sectors, outcome.wanted);
    }
    // What was not read must not carry an earlier item's bytes into this one.
    std::memset(buffer + outcome.got, 0, static_cast<std::size_t>(left));
    return outcome;
}

}  // namespace d88plan
