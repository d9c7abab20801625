#pragma once
// The words of the description's codes in one language, composed once:
// what the text report prints and what the JSON gives beside each code.

#include "info/describe.h"
#include "words/words.h"

namespace d88info {

// The disk's line: its index, quoted name and media byte, then its notes.
// With nameAsText, a name that decodes from Shift_JIS is given as its
// UTF-8 text; otherwise every byte past ASCII is written as \xNN.
void SayDisk(d88words::Line& line, d88words::Language language, const DiskInfo& disk,
             bool nameAsText);

// One of the disk's notes, with the disk's values.
void SayDiskNote(d88words::Line& line, d88words::Language language, const DiskInfo& disk,
                 d88words::Word note);

// One of a record's marks.
void SayMark(d88words::Line& line, d88words::Language language, const RecordMark& mark,
             const RecordInfo& record);

// What d88cut does with the item and why, as the item's line in the report
// ends: "cut whole", or the outcome and the reason.
void SayOutcome(d88words::Line& line, d88words::Language language, const ItemInfo& item);

// A marked sector that an item read, and its marks.
void SayMarkedSector(d88words::Line& line, d88words::Language language,
                     const d88plan::MarkedSector& sector);

// A byte as "0x1F".
void SayHex(d88words::Line& line, unsigned value);

}  // namespace d88info
