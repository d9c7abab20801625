#include "plan/item.h"

#include <cstring>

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

}  // namespace

ItemOutcome ReadItem(d88image::D88Image& image, const PlanItem& item, std::uint8_t* buffer,
                     std::int32_t size) {
    ItemOutcome outcome;
    const std::int32_t sectors = ItemSectors(item, 0, &outcome.first, 1);
    if (sectors == 0 || size < item.skip + item.length) {
        outcome.first = {};
        outcome.reason = UnreadReason::kCannotHold;
        return outcome;
    }
    outcome.wanted = item.skip + item.length;
    outcome.last = SectorOf(item, sectors - 1);
    const std::int32_t chunk = 128 << item.n;

    outcome.got =
        image.ReadSectors(item.track, item.c, item.h, item.r, item.n, buffer, outcome.wanted);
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
        outcome.reason = outcome.held == 0 ? UnreadReason::kNotFound : UnreadReason::kShortSector;
    }
    // What was not read must not carry an earlier item's bytes into this one.
    std::memset(buffer + outcome.got, 0, static_cast<std::size_t>(left));
    return outcome;
}

}  // namespace d88plan
