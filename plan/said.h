#pragma once
// The words of each judgement of the plan and the disk: the code a verdict
// or a reason has in the word table.

#include <cstdint>

#include "plan/disk.h"
#include "plan/item.h"
#include "words/words.h"

namespace d88plan {

d88words::Word WordOf(Verdict verdict);
// The reason's words in d88info's item line; its code is the JSON's reason.
d88words::Word WordOf(UnreadReason reason);

// "track T C c H h R r", and with `withN` " N n" after it.
void SayAddress(d88words::Line& line, d88words::Language language,
                const d88image::SectorAddress& at, bool withN);

// Why the item's first unread sector was not read, as d88info's item line
// gives it after the outcome ("; track 2 C 1 H 0 R 1 N 1 not found").
void SayUnreadReason(d88words::Line& line, d88words::Language language, const ItemOutcome& outcome,
                     std::int32_t disk);

// What marks a sector that an item read, as a list: its status and its
// deleted-data mark, deleted data said once. With `asObject`, in the form
// that follows "has" ("a data CRC error").
void SaySectorMarks(d88words::Line& line, d88words::Language language, const MarkedSector& sector,
                    bool asObject);

// The words of a record's status byte: its name, or kStatusOther.
d88words::Word WordOfStatus(std::uint8_t status);

// The status byte in words: its name, or "status 0x01" for one that has none.
void SayStatus(d88words::Line& line, d88words::Language language, std::uint8_t status);

}  // namespace d88plan
