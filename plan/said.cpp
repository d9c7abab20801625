#include "plan/said.h"

namespace d88plan {

using d88words::Word;

Word WordOf(Verdict verdict) {
    switch (verdict) {
        case Verdict::kShortFile: return Word::kVerdictShortFile;
        case Verdict::kHeaderGone: return Word::kVerdictHeaderGone;
        case Verdict::kSizeBelowHeader: return Word::kVerdictSizeBelowHeader;
        case Verdict::kNoTrackInside: return Word::kVerdictNoTrackInside;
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
        case UnreadReason::kNotFound:
        case UnreadReason::kNone: break;
    }
    return Word::kReasonNotFound;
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
