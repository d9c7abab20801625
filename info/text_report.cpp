// The report as text for people: one printer of the image's description,
// in the words of the chosen language.

#include <cstdint>
#include <cstdio>
#include <string>

#include "info/report.h"
#include "plan/said.h"

namespace d88info {

using d88image::SectorAddress;
using d88plan::ItemOutcome;
using d88plan::ItemResult;
using d88plan::UnreadReason;
using d88words::Arg;
using d88words::Word;

namespace {

// The report's writer: words by code, and text as it stands.
class Writer {
public:
    Writer(TextOut& to, d88words::Language in) : out(to), language(in) {}
    void Say(Word word, std::initializer_list<Arg> args = {}) {
        d88words::Compose(language, word, args,
                          [this](const char* text, std::size_t size) { out.Write(text, size); });
    }
    // The words as a value for another's placeholder.
    std::string Words(Word word, std::initializer_list<Arg> args = {}) {
        std::string text;
        d88words::Compose(language, word, args, [&text](const char* bytes, std::size_t size) {
            text.append(bytes, size);
        });
        return text;
    }
    std::string Count(long count, Word one, Word many) {
        d88words::Line line;
        return line.SayCount(language, count, one, many).Text();
    }

    TextOut& out;
    d88words::Language language;
};

std::string Hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value & 0xFFu);
    return text;
}

bool HasByteBeyondAscii(const std::string& text) {
    for (const char ch : text) {
        if (static_cast<unsigned char>(ch) >= 0x80) {
            return true;
        }
    }
    return false;
}

// Quoted; the quote and the backslash are escaped too, so the line stays
// unambiguous. With utf8Names, a name that decodes from Shift_JIS keeps its
// decoded characters past ASCII.
std::string QuotedName(const DiskInfo& disk, bool utf8Names) {
    const bool decoded = utf8Names && disk.nameDecodes && HasByteBeyondAscii(disk.name);
    std::string text = "\"";
    for (const char ch : decoded ? disk.nameText : disk.name) {
        const unsigned char value = static_cast<unsigned char>(ch);
        if ((value >= 0x20 && value <= 0x7E && value != '"' && value != '\\') ||
            (decoded && value >= 0x80)) {
            text += ch;
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(value));
            text += escape;
        }
    }
    return text + "\"";
}

// Writes "(" before a record's first part and `between` before each later
// one, and ")" once the record is done, if it had any.
class Parts {
public:
    explicit Parts(TextOut& to) : out(to) {}
    void Next(const char* between) { out.Put(count++ == 0 ? "(" : between); }
    void Close() {
        if (count > 0) {
            out.Put(')');
        }
    }

private:
    TextOut& out;
    int count = 0;
};

// A byte that is 0 on a plain record: its word for the usual value, any
// other value as it stands.
void SayFlag(Writer& say, Parts& parts, std::uint8_t value, std::uint8_t usual, Word word,
             Word other) {
    if (value == 0) {
        return;
    }
    parts.Next(", ");
    if (value == usual) {
        say.Say(word);
    } else {
        say.Say(other, {{"value", Hex(value).c_str()}});
    }
}

// The record's R, then in parentheses its own C, H and N where they are not
// the track's, and its marks after commas.
void SayRecord(Writer& say, const TrackInfo& track, const RecordInfo& record) {
    TextOut& out = say.out;
    out.Printf(" %d", record.r);
    Parts parts(out);
    if (record.foreignId) {
        parts.Next(" ");
        say.Say(Word::kMarkForeignId, {{"c", record.c}, {"h", record.h}});
    }
    if (!track.sizeCodesAgree) {
        parts.Next(" ");
        out.Printf("N %d", record.n);
    }
    if (record.oddSize) {
        parts.Next(", ");
        say.Say(Word::kMarkOddSize, {{"bytes", record.dataSize}});
    }
    if (record.status != 0) {
        parts.Next(", ");
        say.Say(d88plan::WordOfStatus(record.status), {{"value", Hex(record.status).c_str()}});
    }
    SayFlag(say, parts, record.deletedMark, d88image::kDeletedData, Word::kMarkDeleted,
            Word::kMarkOtherDeleted);
    SayFlag(say, parts, record.density, d88image::kSingleDensity, Word::kMarkFm,
            Word::kMarkOtherDensity);
    if (record.repeated) {
        parts.Next(", ");
        say.Say(Word::kMarkRepeated);
    }
    parts.Close();
}

// C and H are given once when every record agrees with the track index, N
// once when all agree. A sector count that disagrees with the records
// listed follows the number of records.
void SayTrack(Writer& say, const TrackInfo& track) {
    TextOut& out = say.out;
    char index[8];
    std::snprintf(index, sizeof index, "%3d", static_cast<int>(track.index));
    out.Put("  ");
    if (track.unformatted) {
        say.Say(Word::kTrackUnformatted, {{"index", index}});
        out.Put('\n');
        return;
    }
    const long count = static_cast<long>(track.records.size());
    const std::string records = track.cutOff
                                    ? say.Words(Word::kCountOverRecords, {{"n", count}})
                                    : say.Count(count, Word::kCountRecord, Word::kCountRecords);
    say.Say(Word::kReportTrack, {{"index", index}, {"records", records.c_str()}});
    if (track.countsDisagree) {
        if (track.lowestCount == track.highestCount) {
            say.Say(Word::kTrackSectorCount, {{"n", track.lowestCount}});
        } else {
            say.Say(Word::kTrackSectorCounts,
                    {{"lowest", track.lowestCount}, {"highest", track.highestCount}});
        }
    }
    if (track.idsAgree) {
        out.Printf(", C %d H %d", static_cast<int>(track.index / 2),
                   static_cast<int>(track.index % 2));
    }
    if (track.sizeCodesAgree) {
        out.Printf(", N %d", track.records.front().n);
    }
    out.Put(", R");
    for (const RecordInfo& record : track.records) {
        SayRecord(say, track, record);
    }
    out.Put(track.cutOff ? " ...\n" : "\n");
}

void SayDiskSize(Writer& say, const DiskInfo& disk) {
    const long long size = disk.sizeField;
    const long long bytes = disk.sizeNoteBytes;
    switch (disk.sizeNote) {
        case SizeNote::kNone: break;
        case SizeNote::kBelowHeader: say.Say(Word::kDiskBelowHeader, {{"size", size}}); break;
        case SizeNote::kPastFile:
            say.Say(Word::kDiskCutShort, {{"size", size}, {"bytes", bytes}});
            break;
        case SizeNote::kTrailing:
            say.Say(Word::kDiskTrailingBytes, {{"size", size}, {"bytes", bytes}});
            break;
    }
}

void SayDisk(Writer& say, const DiskInfo& disk, const TextOptions& options) {
    if (!disk.readable) {
        say.Say(Word::kReportDiskGone, {{"index", disk.index}});
        say.out.Put('\n');
        return;
    }
    std::string name = QuotedName(disk, options.utf8Names);
    if (!disk.nameTerminated) {
        name += say.Words(Word::kDiskNoTerminator);
    }
    std::string media = Hex(static_cast<unsigned>(disk.mediaType));
    if (disk.mediaName != nullptr) {
        media = media + " (" + disk.mediaName + ")";
    }
    say.Say(Word::kReportDisk,
            {{"index", disk.index}, {"name", name.c_str()}, {"media", media.c_str()}});
    // A byte that names no media contradicts nothing it could be told from.
    if (!disk.mediaAgrees && disk.mediaName != nullptr) {
        const d88plan::Layout& layout = disk.layout;
        say.Say(Word::kDiskMediaDisagrees,
                {{"kind", layout.kind},
                 {"cylinders",
                  say.Count(layout.cylinders, Word::kCountCylinder, Word::kCountCylinders).c_str()},
                 {"sides", say.Count(layout.sides, Word::kCountSide, Word::kCountSides).c_str()},
                 {"sectors", layout.sectorsPerTrack},
                 {"bytes", layout.sectorBytes}});
    }
    if (disk.writeProtect != 0) {
        say.Say(Word::kDiskWriteProtected, {{"value", Hex(disk.writeProtect).c_str()}});
    }
    SayDiskSize(say, disk);
    say.out.Put('\n');
    for (const TrackInfo& track : disk.tracks) {
        SayTrack(say, track);
    }
}

std::string Address(Writer& say, const SectorAddress& at) {
    d88words::Line line;
    d88plan::SayAddress(line, say.language, at, false);
    return line.Text();
}

// Why the first unread sector was not read, and what of the item is there.
void SayReason(Writer& say, const ItemInfo& info) {
    const ItemOutcome& outcome = info.outcome;
    d88words::Line reason;
    d88plan::SayUnreadReason(reason, say.language, outcome);
    say.out.Write(reason.Text(), reason.Size());
    if (outcome.laterPresent == 1) {
        say.Say(Word::kReasonLaterPresentOne, {{"name", info.item.name}});
    } else if (outcome.laterPresent > 1) {
        say.Say(Word::kReasonLaterPresent,
                {{"count", outcome.laterPresent}, {"name", info.item.name}});
    }
}

// What d88cut does with the item, and the first and the last sector it reads.
void SayItem(Writer& say, const ItemInfo& info) {
    TextOut& out = say.out;
    const ItemOutcome& outcome = info.outcome;
    char name[16];
    char length[16];
    std::snprintf(name, sizeof name, "%-5s", info.item.name);
    std::snprintf(length, sizeof length, "%5d", static_cast<int>(info.item.length));
    out.Put("  ");
    say.Say(Word::kReportItem, {{"name", name}, {"length", length}});
    if (outcome.reason == UnreadReason::kCannotHold) {
        out.Put(": ");
        say.Say(Word::kReasonCannotHold);
        out.Put('\n');
        return;
    }
    say.Say(Word::kReportSectors, {{"first", Address(say, outcome.first).c_str()},
                                   {"last", Address(say, outcome.last).c_str()}});
    const std::string every = Hex(static_cast<unsigned>(outcome.everyByte));
    switch (outcome.result) {
        case ItemResult::kWhole:
            say.Say(Word::kOutcomeWhole);
            if (outcome.everyByte >= 0) {
                say.Say(Word::kOutcomeEveryByte, {{"value", every.c_str()}});
            }
            out.Put('\n');
            return;
        case ItemResult::kSkipped: say.Say(Word::kOutcomeSkipped); break;
        case ItemResult::kShort:
            say.Say(Word::kOutcomeShort, {{"read", outcome.read}, {"length", info.item.length}});
            if (outcome.everyByte >= 0) {
                say.Say(Word::kOutcomeEveryByteRead, {{"value", every.c_str()}});
            }
            break;
    }
    SayReason(say, info);
    out.Put('\n');
}

}  // namespace

void PrintText(const ImageInfo& info, const TextOptions& options, TextOut& out) {
    Writer say(out, options.language);
    out.Put(say.Count(info.diskCount, Word::kCountDisk, Word::kCountDisks).c_str());
    out.Put('\n');
    if (info.verdict != d88plan::Verdict::kNone) {
        say.Say(Word::kReportNotD88,
                {{"verdict", say.Words(d88plan::WordOf(info.verdict)).c_str()}});
        out.Put('\n');
    }
    for (const DiskInfo& disk : info.disks) {
        SayDisk(say, disk, options);
    }
    say.Say(Word::kReportItems);
    out.Put('\n');
    std::string puttable;
    std::size_t count = 0;
    for (const ItemInfo& item : info.items) {
        SayItem(say, item);
        if (d88plan::CanPut(item.outcome)) {
            puttable += (count++ == 0 ? "" : say.Words(Word::kCutBetween)) + item.item.name;
        }
    }
    if (count == info.items.size()) {
        say.Say(Word::kReportPutAll);
    } else if (count == 0) {
        say.Say(Word::kReportPutNone);
    } else {
        say.Say(Word::kReportPutSome, {{"items", puttable.c_str()}});
    }
    out.Put('\n');
}

}  // namespace d88info
