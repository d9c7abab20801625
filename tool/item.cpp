#include "tool/item.h"

#include <cstring>

using d88image::SectorAddress;

namespace {

bool ValidSizeCode(std::int32_t n) {
    return n >= 0 && n <= d88image::kMaxSizeCode;
}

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

}  // namespace

std::int32_t SectorCount(const PlanItem& item) {
    if (!FitsCutBuffer(item.skip, item.length) || !ValidSizeCode(item.n)) {
        return 0;
    }
    const std::int32_t chunk = 128 << item.n;
    const std::int32_t wanted = item.skip + item.length;
    return wanted / chunk + (wanted % chunk != 0 ? 1 : 0);
}

ItemOutcome ReadItem(d88image::D88Image& image, const PlanItem& item, std::uint8_t* buffer,
                     std::int32_t size) {
    ItemOutcome outcome;
    if (!FitsCutBuffer(item.skip, item.length) || !ValidSizeCode(item.n) ||
        size < item.skip + item.length) {
        outcome.reason = UnreadReason::kCannotHold;
        return outcome;
    }
    outcome.wanted = item.skip + item.length;
    const std::int32_t chunk = 128 << item.n;
    outcome.first = {item.track, item.c, item.h, item.r, item.n};
    outcome.last = outcome.first;
    const std::int32_t sectors = SectorCount(item);
    for (std::int32_t i = 1; i < sectors; ++i) {
        outcome.last = image.NextSector(outcome.last);
    }

    outcome.read =
        image.ReadSectors(item.track, item.c, item.h, item.r, item.n, buffer, outcome.wanted);
    outcome.kept = outcome.read > item.skip ? outcome.read - item.skip : 0;
    outcome.everyByte = EveryByte(buffer + item.skip, outcome.kept);
    if (outcome.read == outcome.wanted) {
        outcome.result = ItemResult::kWhole;
        return outcome;
    }
    outcome.result = outcome.read == 0 ? ItemResult::kSkipped : ItemResult::kShort;

    SectorAddress at = outcome.first;
    for (std::int32_t i = 0; i < outcome.read / chunk; ++i) {
        at = image.NextSector(at);
    }
    outcome.unread = at;
    const std::int32_t left = outcome.wanted - outcome.read;
    outcome.needed = left < chunk ? left : chunk;
    if (image.GetMediaType() < 0) {
        // No disk: every sector is missing, and that is the reason to give.
        outcome.reason = UnreadReason::kNoDisk;
    } else {
        // Asked again on its own, the sector tells whether it is missing or
        // short; the room past what was read holds it for a moment.
        outcome.held = image.ReadSector(at.track, at.c, at.h, at.r, at.n, buffer + outcome.read,
                                        outcome.needed);
        outcome.reason = outcome.held == 0 ? UnreadReason::kNotFound : UnreadReason::kShortSector;
    }
    // What was not read must not carry an earlier item's bytes into this one.
    std::memset(buffer + outcome.read, 0, static_cast<std::size_t>(left));
    return outcome;
}
