// The report as one JSON document: the second printer of the image's
// description, with no analysis of its own. d88info.schema.json, beside
// this file, describes every field.

#include <cstdint>
#include <string>
#include <vector>

#include "info/report.h"
#include "plan/said.h"

namespace d88info {

using d88image::SectorAddress;
using d88plan::ItemOutcome;
using d88plan::ItemResult;
using d88plan::UnreadReason;

namespace {

// A number that goes up when a field changes meaning.
constexpr int kFormat = 2;

// The length of the UTF-8 sequence at `text`, or 0 when there is none.
std::size_t Utf8Length(const unsigned char* text, std::size_t left) {
    const std::size_t length = text[0] < 0x80   ? 1
                               : text[0] < 0xC2 ? 0
                               : text[0] < 0xE0 ? 2
                               : text[0] < 0xF0 ? 3
                               : text[0] < 0xF5 ? 4
                                                : 0;
    if (length == 0 || length > left) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80) {
            return 0;
        }
    }
    // No overlong forms, no surrogates, nothing past U+10FFFF.
    if ((text[0] == 0xE0 && text[1] < 0xA0) || (text[0] == 0xED && text[1] >= 0xA0) ||
        (text[0] == 0xF0 && text[1] < 0x90) || (text[0] == 0xF4 && text[1] >= 0x90)) {
        return 0;
    }
    return length;
}

bool IsUtf8(const std::string& text) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8Length(bytes + i, text.size() - i);
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

// A JSON string of UTF-8 text; every control character is escaped.
void PutString(TextOut& out, const std::string& text) {
    out.Put('"');
    for (const char ch : text) {
        const unsigned char value = static_cast<unsigned char>(ch);
        if (value == '"' || value == '\\') {
            out.Put('\\');
            out.Put(ch);
        } else if (value < 0x20 || value == 0x7F) {
            out.Printf("\\u%04X", static_cast<unsigned>(value));
        } else {
            out.Put(ch);
        }
    }
    out.Put('"');
}

void PutStringOrNull(TextOut& out, const char* text) {
    if (text == nullptr) {
        out.Put("null");
    } else {
        PutString(out, text);
    }
}

void PutHex(TextOut& out, const std::string& bytes) {
    out.Put('"');
    for (const char ch : bytes) {
        out.Printf("%02X", static_cast<unsigned>(static_cast<unsigned char>(ch)));
    }
    out.Put('"');
}

// "[", the elements each on a line of its own at this indent, "]".
template <typename Element, typename Put>
void PutArray(TextOut& out, const std::vector<Element>& elements, const char* indent, Put put) {
    out.Put('[');
    const char* between = "\n";
    for (const Element& element : elements) {
        out.Put(between);
        out.Put(indent);
        put(out, element);
        between = ",\n";
    }
    out.Put(']');
}

void PutBool(TextOut& out, bool value) {
    out.Put(value ? "true" : "false");
}

void PutAddress(TextOut& out, const SectorAddress& at) {
    out.Printf("{\"track\": %ld, \"c\": %ld, \"h\": %ld, \"r\": %ld, \"n\": %ld}",
               static_cast<long>(at.track), static_cast<long>(at.c), static_cast<long>(at.h),
               static_cast<long>(at.r), static_cast<long>(at.n));
}

void PutAddressOrNull(TextOut& out, const SectorAddress& at, bool present) {
    if (present) {
        PutAddress(out, at);
    } else {
        out.Put("null");
    }
}

void PutRecord(TextOut& out, const RecordInfo& record) {
    out.Printf(
        "{\"c\": %u, \"h\": %u, \"r\": %u, \"n\": %u, \"dataSize\": %u, \"sectorCount\": %u, "
        "\"status\": %u, \"deleted\": %u, \"density\": %u, \"foreignId\": ",
        static_cast<unsigned>(record.c), static_cast<unsigned>(record.h),
        static_cast<unsigned>(record.r), static_cast<unsigned>(record.n),
        static_cast<unsigned>(record.dataSize), static_cast<unsigned>(record.sectorCount),
        static_cast<unsigned>(record.status), static_cast<unsigned>(record.deletedMark),
        static_cast<unsigned>(record.density));
    PutBool(out, record.foreignId);
    out.Put(", \"oddSize\": ");
    PutBool(out, record.oddSize);
    out.Put(", \"repeated\": ");
    PutBool(out, record.repeated);
    out.Put(", \"marks\": [");
    bool marks[6];
    MarksOf(record, marks);
    const char* between = "";
    for (std::size_t i = 0; i < 6; ++i) {
        if (marks[i]) {
            out.Put(between);
            PutString(out, kMarkCodes[i]);
            between = ", ";
        }
    }
    out.Put("]}");
}

void PutTrack(TextOut& out, const TrackInfo& track) {
    out.Printf("{\"track\": %ld, \"unformatted\": ", static_cast<long>(track.index));
    PutBool(out, track.unformatted);
    out.Put(", \"cutOff\": ");
    PutBool(out, track.cutOff);
    out.Put(", \"idsAgree\": ");
    PutBool(out, track.idsAgree);
    out.Put(", \"sizeCodesAgree\": ");
    PutBool(out, track.sizeCodesAgree);
    out.Printf(", \"sectorCounts\": {\"lowest\": %u, \"highest\": %u, \"disagree\": ",
               static_cast<unsigned>(track.lowestCount), static_cast<unsigned>(track.highestCount));
    PutBool(out, track.countsDisagree);
    out.Put("},\n      \"records\": ");
    PutArray(out, track.records, "        ", PutRecord);
    out.Put('}');
}

const char* SizeNoteName(SizeNote note) {
    switch (note) {
        case SizeNote::kBelowHeader: return "below header";
        case SizeNote::kPastFile: return "cut short";
        case SizeNote::kTrailing: return "trailing bytes";
        case SizeNote::kNone: break;
    }
    return nullptr;
}

void PutDisk(TextOut& out, const DiskInfo& disk) {
    out.Printf("{\"index\": %ld, \"offset\": %lld, \"readable\": ", static_cast<long>(disk.index),
               static_cast<long long>(disk.offset));
    PutBool(out, disk.readable);
    if (disk.readable) {
        out.Put(",\n    \"name\": {\"hex\": ");
        PutHex(out, disk.name);
        out.Put(", \"text\": ");
        if (disk.nameDecodes && IsUtf8(disk.nameText)) {
            PutString(out, disk.nameText);
        } else {
            out.Put("null");
        }
        out.Put(", \"terminated\": ");
        PutBool(out, disk.nameTerminated);
        out.Printf("},\n    \"mediaType\": %ld, \"mediaName\": ",
                   static_cast<long>(disk.mediaType));
        PutStringOrNull(out, disk.mediaName);
        out.Put(", \"layout\": ");
        const d88plan::Layout& layout = disk.layout;
        if (layout.present) {
            out.Put("{\"kind\": ");
            PutString(out, layout.kind);
            out.Printf(
                ", \"cylinders\": %ld, \"sides\": %ld, \"sectorsPerTrack\": %ld, "
                "\"sectorBytes\": %ld}",
                static_cast<long>(layout.cylinders), static_cast<long>(layout.sides),
                static_cast<long>(layout.sectorsPerTrack), static_cast<long>(layout.sectorBytes));
        } else {
            out.Put("null");
        }
        out.Put(", \"mediaAgrees\": ");
        PutBool(out, disk.mediaAgrees);
        out.Printf(", \"writeProtect\": %u, \"sizeField\": %lu, \"sizeNote\": ",
                   static_cast<unsigned>(disk.writeProtect),
                   static_cast<unsigned long>(disk.sizeField));
        if (disk.sizeNote == SizeNote::kNone) {
            out.Put("null");
        } else {
            out.Put("{\"kind\": ");
            PutString(out, SizeNoteName(disk.sizeNote));
            out.Printf(", \"bytes\": %lld}", static_cast<long long>(disk.sizeNoteBytes));
        }
    }
    out.Put(",\n    \"tracks\": ");
    PutArray(out, disk.tracks, "      ", PutTrack);
    out.Put('}');
}

const char* OutcomeName(ItemResult result) {
    switch (result) {
        case ItemResult::kWhole: return "whole";
        case ItemResult::kShort: return "short";
        case ItemResult::kSkipped: break;
    }
    return "skipped";
}

void PutItem(TextOut& out, const ItemInfo& item) {
    const ItemOutcome& outcome = item.outcome;
    out.Put("{\"name\": ");
    PutString(out, item.item.name);
    out.Printf(", \"length\": %ld, \"outcome\": ", static_cast<long>(item.item.length));
    PutString(out, OutcomeName(outcome.result));
    out.Put(", \"canPut\": ");
    PutBool(out, d88plan::CanPut(outcome));
    out.Printf(", \"read\": %ld, \"everyByte\": ", static_cast<long>(outcome.read));
    if (outcome.everyByte < 0) {
        out.Put("null");
    } else {
        out.Printf("%ld", static_cast<long>(outcome.everyByte));
    }
    // An item d88cut cannot hold has no sectors to name.
    const bool placed = outcome.reason != UnreadReason::kCannotHold;
    out.Put(",\n    \"first\": ");
    PutAddressOrNull(out, outcome.first, placed);
    out.Put(", \"last\": ");
    PutAddressOrNull(out, outcome.last, placed);
    out.Put(",\n    \"unread\": ");
    if (outcome.reason == UnreadReason::kNone) {
        out.Put("null");
    } else {
        out.Put("{\"reason\": ");
        PutString(out, d88words::CodeOf(d88plan::WordOf(outcome.reason)));
        if (placed) {
            out.Put(", \"sector\": ");
            PutAddress(out, outcome.unread);
            out.Printf(", \"held\": %ld, \"needed\": %ld, \"foundN\": ",
                       static_cast<long>(outcome.held), static_cast<long>(outcome.needed));
            if (outcome.reason == UnreadReason::kOtherSize) {
                out.Printf("%ld, \"foundBytes\": %ld", static_cast<long>(outcome.foundN),
                           static_cast<long>(outcome.foundBytes));
            } else {
                out.Put("null, \"foundBytes\": null");
            }
            out.Printf(", \"laterPresent\": %ld", static_cast<long>(outcome.laterPresent));
        }
        out.Put('}');
    }
    // One line for the lot: PROG alone reads 128 sectors.
    out.Put(",\n    \"sectors\": [");
    const char* between = "";
    for (const SectorAddress& at : item.sectors) {
        out.Put(between);
        PutAddress(out, at);
        between = ", ";
    }
    out.Put("]}");
}

}  // namespace

void PrintJson(const ImageInfo& info, TextOut& out) {
    out.Printf("{\n  \"format\": %d,\n  \"diskCount\": %ld,\n  \"verdict\": ", kFormat,
               static_cast<long>(info.diskCount));
    if (info.verdict == d88plan::Verdict::kNone) {
        out.Put("null");
    } else {
        const d88words::Word word = d88plan::WordOf(info.verdict);
        out.Put("{\"code\": ");
        PutString(out, d88words::CodeOf(word));
        out.Put(", \"text\": ");
        PutString(out, d88words::Template(d88words::Language::kEnglish, word));
        out.Put('}');
    }
    out.Put(",\n  \"disks\": ");
    PutArray(out, info.disks, "    ", PutDisk);
    out.Put(",\n  \"items\": ");
    PutArray(out, info.items, "    ", PutItem);
    out.Put("\n}\n");
}

}  // namespace d88info
