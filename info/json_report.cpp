// The report as one JSON document: the second printer of the image's
// description, with no analysis of its own; each code has its words beside
// it, in the run's language. d88info.schema.json, beside this file,
// describes every field.

#include <cstdint>
#include <cstdio>
#include <string>

#include "console/json_writer.h"
#include "info/report.h"
#include "info/wording.h"
#include "plan/said.h"
#include "system/system.h"

namespace d88info {

using d88console::JsonWriter;
using d88image::SectorAddress;
using d88plan::ItemOutcome;
using d88plan::ItemResult;
using d88plan::UnreadReason;
using d88words::Language;

namespace {

// A number that goes up when a field changes meaning.
constexpr int kFormat = 2;

// Walks the text one character at a time; a length of 0 means an invalid sequence, which fails the
// whole text. An empty text passes.
bool IsUtf8(const std::string& text) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = d88system::Utf8CharacterLength(bytes + i, text.size() - i);
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

// The writer's output goes to the report's stream.
void ToTextOut(void* context, const char* bytes, std::size_t size) {
    // The context is the TextOut that PrintJson hands to the writer.
    static_cast<TextOut*>(context)->Write(bytes, size);
}

// Each byte becomes two uppercase hex digits, so the bytes 0x82 0xA0 give "82A0". The four-byte
// buffer holds both digits and snprintf's terminator.
std::string HexOf(const std::string& bytes) {
    std::string hex;
    for (const char ch : bytes) {
        char two[4];
        std::snprintf(two, sizeof two, "%02X",
                      static_cast<unsigned>(static_cast<unsigned char>(ch)));
        hex += two;
    }
    return hex;
}

void PutAddress(JsonWriter& json, const char* name, const SectorAddress& at) {
    json.BeginObject(name);
    json.Number("track", at.track);
    json.Number("c", at.c);
    json.Number("h", at.h);
    json.Number("r", at.r);
    json.Number("n", at.n);
    json.EndObject();
}

// The field is written either way, as null when there is no sector, so readers always find the
// key.
void PutAddressOrNull(JsonWriter& json, const char* name, const SectorAddress& at, bool present) {
    if (present) {
        PutAddress(json, name, at);
    } else {
        json.Null(name);
    }
}

// {"code": ..., "text": ...}
void PutCoded(JsonWriter& json, const char* code, const d88words::Line& text) {
    // An unnamed object, as an array element, that pairs a stable code with its words in the run's
    // language.
    json.BeginObject();
    json.String("code", code);
    json.String("text", text.Text(), text.Size());
    json.EndObject();
}

// Writes the raw header bytes and flags, then the same marks two ways: the code list in kMarkCodes
// order, and the worded list in MarksOf's report order, which can differ.
void PutRecord(JsonWriter& json, Language language, const RecordInfo& record) {
    json.BeginObject();
    json.Number("c", record.c);
    json.Number("h", record.h);
    json.Number("r", record.r);
    json.Number("n", record.n);
    json.Number("dataSize", record.dataSize);
    json.Number("sectorCount", record.sectorCount);
    json.Number("status", record.status);
    json.Number("deleted", record.deletedMark);
    json.Number("density", record.density);
    json.Bool("foreignId", record.foreignId);
    json.Bool("oddSize", record.oddSize);
    json.Bool("repeated", record.repeated);
    // These flags must stay in step with kMarkCodes, entry by entry.
    const bool kinds[kMarkCount] = {record.error,    record.deleted, record.oddSize,
                                    record.repeated, record.fm,      record.foreignId};
    json.BeginArray("marks");
    for (int i = 0; i < kMarkCount; ++i) {
        if (kinds[i]) {
            json.String(nullptr, kMarkCodes[i]);
        }
    }
    json.EndArray();
    RecordMark marks[kMaxRecordMarks];
    // MarksOf can give "deleted" twice, once for the status and once for the mark, so markTexts
    // may hold more entries than marks.
    const int count = MarksOf(record, marks);
    json.BeginArray("markTexts");
    for (int i = 0; i < count; ++i) {
        d88words::Line text;
        SayMark(text, language, marks[i], record);
        PutCoded(json, marks[i].code, text);
    }
    json.EndArray();
    json.EndObject();
}

void PutTrack(JsonWriter& json, Language language, const TrackInfo& track) {
    json.BeginObject();
    json.Number("track", track.index);
    json.Bool("unformatted", track.unformatted);
    json.Bool("cutOff", track.cutOff);
    json.Bool("idsAgree", track.idsAgree);
    json.Bool("sizeCodesAgree", track.sizeCodesAgree);
    json.BeginObject("sectorCounts");
    // On an unformatted track both counts are 0, because InspectTrack returns before setting them.
    json.Number("lowest", track.lowestCount);
    json.Number("highest", track.highestCount);
    json.Bool("disagree", track.countsDisagree);
    json.EndObject();
    json.Break();
    json.BeginArray("records", true);
    for (const RecordInfo& record : track.records) {
        PutRecord(json, language, record);
    }
    json.EndArray();
    json.EndObject();
}

void PutLayout(JsonWriter& json, const d88plan::Layout& layout) {
    // A layout that is not present is written as null, so the key is always there.
    if (!layout.present) {
        json.Null("layout");
        return;
    }
    json.BeginObject("layout");
    json.String("kind", layout.kind);
    json.Number("cylinders", layout.cylinders);
    json.Number("sides", layout.sides);
    json.Number("sectorsPerTrack", layout.sectorsPerTrack);
    json.Number("sectorBytes", layout.sectorBytes);
    json.EndObject();
}

// The fields of a disk whose header could be read.
void PutHeader(JsonWriter& json, Language language, const DiskInfo& disk) {
    json.Break();
    json.BeginObject("name");
    json.String("hex", HexOf(disk.name).c_str());
    // The name text is null unless it decoded from Shift_JIS and is valid UTF-8; the hex form is
    // always there.
    json.StringOrNull("text",
                      disk.nameDecodes && IsUtf8(disk.nameText) ? disk.nameText.c_str() : nullptr);
    json.Bool("terminated", disk.nameTerminated);
    json.EndObject();
    json.Break();
    json.Number("mediaType", disk.mediaType);
    json.StringOrNull("mediaName", disk.mediaName);
    PutLayout(json, disk.layout);
    json.Bool("mediaAgrees", disk.mediaAgrees);
    json.Number("writeProtect", disk.writeProtect);
    json.Number("sizeField", disk.sizeField);
    if (disk.sizeNote == SizeNote::kNone) {
        json.Null("sizeNote");
    } else {
        json.BeginObject("sizeNote");
        // The size note is the last of the notes.
        json.String("kind", d88words::CodeOf(disk.notes.back()));
        json.Number("bytes", disk.sizeNoteBytes);
        json.EndObject();
    }
    json.BeginArray("notes");
    for (const d88words::Word note : disk.notes) {
        d88words::Line text;
        SayDiskNote(text, language, disk, note);
        PutCoded(json, d88words::CodeOf(note), text);
    }
    json.EndArray();
}

// The text line and the tracks array are written for every disk; an unreadable disk has no header
// fields and an empty tracks array.
void PutDisk(JsonWriter& json, Language language, const DiskInfo& disk) {
    json.BeginObject();
    json.Number("index", disk.index);
    json.Number("offset", disk.offset);
    json.Bool("readable", disk.readable);
    d88words::Line line;
    SayDisk(line, language, disk, true);
    json.String("text", line.Text(), line.Size());
    if (disk.readable) {
        PutHeader(json, language, disk);
    }
    json.Break();
    json.BeginArray("tracks", true);
    for (const TrackInfo& track : disk.tracks) {
        PutTrack(json, language, track);
    }
    json.EndArray();
    json.EndObject();
}

// kSkipped, and any value outside the enum, both come out as "skipped".
const char* OutcomeName(ItemResult result) {
    switch (result) {
        case ItemResult::kWhole: return "whole";
        case ItemResult::kShort: return "short";
        case ItemResult::kSkipped: break;
    }
    return "skipped";
}

void PutUnread(JsonWriter& json, const ItemOutcome& outcome, bool placed) {
    // kNone gives null instead of an object, so the key is always present.
    if (outcome.reason == UnreadReason::kNone) {
        json.Null("unread");
        return;
    }
    json.BeginObject("unread");
    json.String("reason", d88words::CodeOf(d88plan::WordOf(outcome.reason)));
    // For an item that is not placed, only the reason is written.
    if (placed) {
        PutAddress(json, "sector", outcome.unread);
        json.Number("held", outcome.held);
        json.Number("needed", outcome.needed);
        // The found size code and byte count are set only for a size mismatch; other reasons write
        // nulls so the fields stay present.
        if (outcome.reason == UnreadReason::kOtherSize) {
            json.Number("foundN", outcome.foundN);
            json.Number("foundBytes", outcome.foundBytes);
        } else {
            json.Null("foundN");
            json.Null("foundBytes");
        }
        json.Number("laterPresent", outcome.laterPresent);
    }
    json.EndObject();
}

void PutItem(JsonWriter& json, Language language, const ItemInfo& item) {
    const ItemOutcome& outcome = item.outcome;
    json.BeginObject();
    json.String("name", item.item.name);
    json.Number("length", item.item.length);
    json.String("outcome", OutcomeName(outcome.result));
    d88words::Line said;
    SayOutcome(said, language, item);
    json.String("outcomeText", said.Text(), said.Size());
    json.Bool("canPut", d88plan::CanPut(outcome));
    json.Number("read", outcome.read);
    // A negative value is written as null.
    if (outcome.everyByte < 0) {
        json.Null("everyByte");
    } else {
        json.Number("everyByte", outcome.everyByte);
    }
    // An item d88cut cannot hold has no sectors to name.
    const bool placed = outcome.reason != UnreadReason::kCannotHold;
    json.Break();
    PutAddressOrNull(json, "first", outcome.first, placed);
    PutAddressOrNull(json, "last", outcome.last, placed);
    json.Break();
    PutUnread(json, outcome, placed);
    json.Break();
    json.BeginArray("marked");
    for (const d88plan::MarkedSector& sector : item.marked) {
        json.BeginObject();
        PutAddress(json, "sector", sector.at);
        json.Number("status", sector.status);
        json.Number("deleted", sector.deleted);
        // The error and deleted codes are judged from the same two bytes by the same rule as the
        // track records, so both lists agree.
        const d88plan::RecordMarks marks = d88plan::JudgeMarks(sector.status, sector.deleted);
        json.BeginArray("marks");
        if (marks.error) {
            json.String(nullptr, "error");
        }
        if (marks.deleted) {
            json.String(nullptr, "deleted");
        }
        json.EndArray();
        d88words::Line text;
        d88plan::SaySectorMarks(text, language, sector, false);
        json.String("text", text.Text(), text.Size());
        json.EndObject();
    }
    json.EndArray();
    json.Break();
    // One line for the lot: PROG alone reads 128 sectors.
    json.BeginArray("sectors");
    for (const SectorAddress& at : item.sectors) {
        PutAddress(json, nullptr, at);
    }
    json.EndArray();
    json.EndObject();
}

}  // namespace

// Writes the top-level fields in a fixed order: format, then path only in a survey, itemDisk only
// with --disk, then the counts, verdict, disks and items.
void PrintJson(const ImageInfo& info, Language language, TextOut& out, const JsonOptions& options) {
    JsonWriter json(ToTextOut, &out, options.oneLine);
    json.BeginObject(nullptr, true);
    json.Number("format", kFormat);
    if (options.path != nullptr) {
        json.String("path", options.path);
    }
    if (options.namesDisk) {
        json.Number("itemDisk", info.itemDisk);
    }
    json.Number("diskCount", info.diskCount);
    json.Bool("moreDisks", info.moreDisks);
    // A verdict of kNone is written as null; any other gives its code and its template words in
    // the language.
    if (info.verdict == d88plan::Verdict::kNone) {
        json.Null("verdict");
    } else {
        const d88words::Word word = d88plan::WordOf(info.verdict);
        json.BeginObject("verdict");
        json.String("code", d88words::CodeOf(word));
        json.String("text", d88words::Template(language, word));
        json.EndObject();
    }
    json.BeginArray("disks", true);
    for (const DiskInfo& disk : info.disks) {
        PutDisk(json, language, disk);
    }
    json.EndArray();
    json.BeginArray("items", true);
    for (const ItemInfo& item : info.items) {
        PutItem(json, language, item);
    }
    json.EndArray();
    json.EndObject();
    // Closes the writer's output after the outermost object has been ended.
    json.Finish();
}

}  // namespace d88info
