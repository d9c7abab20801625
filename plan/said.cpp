/*
 * Turns the plan's verdicts, unread reasons, sector addresses, status bytes and deleted-data marks
 * into words on a d88words::Line in the chosen language, so every report phrases them alike. The
 * WordOf overloads and WordOfStatus pick a word; the Say functions fill that word's named fields
 * and append it to the line. SayUnreadReason builds its address texts with SayAddress, and
 * SaySectorMarks uses JudgeMarks to decide whether a deleted-data mark is worth saying.
 */
#include "plan/said.h"

#include <cstdio>

namespace d88plan {

using d88words::Word;

Word WordOf(Verdict verdict) {
    switch (verdict) {
        case Verdict::kShortFile: return Word::kVerdictShortFile;
        case Verdict::kHeaderGone: return Word::kVerdictHeaderGone;
        case Verdict::kSizeBelowHeader: return Word::kVerdictSizeBelowHeader;
        case Verdict::kNoTrackInside: return Word::kVerdictNoTrackInside;
        // kNone has no word of its own and shares the last verdict's word, so the function returns
        // a word for every value.
        case Verdict::kNoReadableRecord:
        case Verdict::kNone: break;
    }
    return Word::kVerdictNoReadableRecord;
}

Word WordOf(UnreadReason reason) {
    switch (reason) {
        case UnreadReason::kCannotHold: return Word::kReasonCannotHold;
        case UnreadReason::kNoDisk: return Word::kReasonNoDisk;
        case UnreadReason::kNoTrack: return Word::kReasonNoTrack;
        case UnreadReason::kOtherSize: return Word::kReasonOtherSize;
        case UnreadReason::kShortSector: return Word::kReasonShortSector;
        // kNone shares kNotFound's word; callers are expected to ask for a reason only after a
        // read stopped.
        case UnreadReason::kNotFound:
        case UnreadReason::kNone: break;
    }
    return Word::kReasonNotFound;
}

void SayAddress(d88words::Line& line, d88words::Language language,
                const d88image::SectorAddress& at, bool withN) {
    line.Say(language, Word::kReportAddress,
             {{"track", at.track}, {"c", at.c}, {"h", at.h}, {"r", at.r}});
    // The N is optional because kNotFound and kOtherSize name a sector by C, H and R alone, while
    // other reasons name it whole.
    if (withN) {
        line.Say(language, Word::kReportAddressN, {{"n", at.n}});
    }
}

void SayUnreadReason(d88words::Line& line, d88words::Language language, const ItemOutcome& outcome,
                     std::int32_t disk) {
    const d88image::SectorAddress& at = outcome.unread;
    // Both address texts and every outcome field are offered at once; each reason's word uses only
    // the fields it names, so one call serves all reasons.
    d88words::Line sector;
    SayAddress(sector, language, at, true);
    d88words::Line address;
    SayAddress(address, language, at, false);
    line.Say(language, WordOf(outcome.reason),
             {{"sector", sector.Text()},
              {"address", address.Text()},
              {"track", at.track},
              {"r", at.r},
              {"n", at.n},
              {"foundN", outcome.foundN},
              {"bytes", d88words::Line().SayBytes(language, outcome.foundBytes).Text()},
              {"held", outcome.held},
              {"needed", outcome.needed},
              {"disk", static_cast<long long>(disk)}});
}

void SayStatus(d88words::Line& line, d88words::Language language, std::uint8_t status) {
    char value[8];
    // "0x%02X" gives four characters for any byte, e.g. 0x10 becomes "0x10", which fits the
    // eight-byte buffer with its terminator.
    std::snprintf(value, sizeof value, "0x%02X", static_cast<unsigned>(status));
    line.Say(language, WordOfStatus(status), {{"value", value}});
}

namespace {

// A status's words after "has".
Word ObjectWordOfStatus(std::uint8_t status) {
    switch (status) {
        case d88image::kStatusDeletedData: return Word::kSectorMarkDeletedData;
        case d88image::kStatusIdCrcError: return Word::kSectorMarkIdCrcError;
        case d88image::kStatusDataCrcError: return Word::kSectorMarkDataCrcError;
        case d88image::kStatusNoAddressMark: return Word::kSectorMarkNoAddressMark;
        case d88image::kStatusNoDataMark: return Word::kSectorMarkNoDataMark;
        default: return Word::kSectorMarkOther;
    }
}

}  // namespace

void SaySectorMarks(d88words::Line& line, d88words::Language language, const MarkedSector& sector,
                    bool asObject) {
    char value[8];
    if (sector.status != 0) {
        std::snprintf(value, sizeof value, "0x%02X", static_cast<unsigned>(sector.status));
        line.Say(language,
                 asObject ? ObjectWordOfStatus(sector.status) : WordOfStatus(sector.status),
                 {{"value", value}});
    }
    // A deleted mark that only repeats a deleted-data status would say the same thing twice, so it
    // is left out; a zero mark says nothing.
    if (sector.deleted == 0 || JudgeMarks(sector.status, sector.deleted).markRepeatsStatus) {
        return;
    }
    // kCutBetween joins the two parts only when the status was said before the mark.
    if (sector.status != 0) {
        line.Say(language, Word::kCutBetween);
    }
    std::snprintf(value, sizeof value, "0x%02X", static_cast<unsigned>(sector.deleted));
    // kDeletedData gets the plain wording; any other non-zero mark byte is reported with its
    // value, e.g. 0x01 as "0x01".
    const bool usual = sector.deleted == d88image::kDeletedData;
    const Word word = asObject ? (usual ? Word::kSectorMarkDeleted : Word::kSectorMarkOtherDeleted)
                               : (usual ? Word::kMarkDeleted : Word::kMarkOtherDeleted);
    line.Say(language, word, {{"value", value}});
}

Word WordOfStatus(std::uint8_t status) {
    switch (status) {
        case d88image::kStatusDeletedData: return Word::kStatusDeletedData;
        case d88image::kStatusIdCrcError: return Word::kStatusIdCrcError;
        case d88image::kStatusDataCrcError: return Word::kStatusDataCrcError;
        case d88image::kStatusNoAddressMark: return Word::kStatusNoAddressMark;
        case d88image::kStatusNoDataMark: return Word::kStatusNoDataMark;
        default: return Word::kStatusOther;
    }
}

}  // namespace d88plan
