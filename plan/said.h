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

// The words of a record's status byte: its name, or kStatusOther.
d88words::Word WordOfStatus(std::uint8_t status);

}  // namespace d88plan
