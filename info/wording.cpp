/*
 * Composes the report's words into d88words::Line values: the disk line with its quoted name and
 * notes, each record mark, an item's outcome and reason, a marked sector, and the one-line survey
 * brief. Each function builds smaller Lines or strings, such as counts, byte sizes and hex bytes,
 * to use as placeholder values, then passes them with a word code to Line::Say on the caller's
 * line. Nothing is shared between calls: all output goes into the Line handed in, so the text
 * report and the JSON can compose the same words independently.
 */
#include "info/wording.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "info/report.h"
#include "plan/disk.h"
#include "plan/said.h"

namespace d88info {

using d88plan::ItemOutcome;
using d88plan::ItemResult;
using d88plan::UnreadReason;
using d88words::Language;
using d88words::Line;
using d88words::Word;

namespace {

// Only the low byte is kept: 0x1F5 prints as "0xF5", which with its terminator fits the eight
// bytes.
std::string Hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value & 0xFFu);
    return text;
}

// A name of pure ASCII has no decoded form worth showing, so SayQuotedName then writes the raw
// bytes even with nameAsText.
bool HasByteBeyondAscii(const std::string& text) {
    for (const char ch : text) {
        if (static_cast<unsigned char>(ch) >= 0x80) {
            return true;
        }
    }
    return false;
}

// Quoted; the quote and the backslash are escaped too, so the line stays
// unambiguous. With nameAsText, a name that decodes from Shift_JIS keeps its
// decoded characters past ASCII.
void SayQuotedName(Line& line, const DiskInfo& disk, bool nameAsText) {
    const bool decoded = nameAsText && disk.nameDecodes && HasByteBeyondAscii(disk.name);
    line.Add("\"");
    for (const char ch : decoded ? disk.nameText : disk.name) {
        const unsigned char value = static_cast<unsigned char>(ch);
        // Printable ASCII other than the quote and backslash passes as it is; in decoded text, the
        // UTF-8 bytes of each character past ASCII pass too. Anything else becomes \xNN: a zero
        // byte becomes \x00, and a quote becomes \x22.
        if ((value >= 0x20 && value <= 0x7E && value != '"' && value != '\\') ||
            (decoded && value >= 0x80)) {
            line.Add(&ch, 1);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(value));
            line.Add(escape);
        }
    }
    line.Add("\"");
}

// Returns the text rather than adding it, so that a count can fill another word's placeholder.
std::string Count(Language language, long count, Word one, Word many) {
    Line line;
    return line.SayCount(language, count, one, many).Text();
}

// Why the first unread sector was not read, and what of the item is there.
void SayReason(Line& line, Language language, const ItemInfo& info) {
    const ItemOutcome& outcome = info.outcome;
    // The reason comes first, then a note on later sectors of the item: one gets the singular
    // wording, more than one the counted wording, zero adds nothing.
    d88plan::SayUnreadReason(line, language, outcome, info.disk);
    if (outcome.laterPresent == 1) {
        line.Say(language, Word::kReasonLaterPresentOne, {{"name", info.item.name}});
    } else if (outcome.laterPresent > 1) {
        line.Say(language, Word::kReasonLaterPresent,
                 {{"count", outcome.laterPresent}, {"name", info.item.name}});
    }
}

}  // namespace

void SayMarkedSector(Line& line, Language language, const d88plan::MarkedSector& sector) {
    Line address;
    d88plan::SayAddress(address, language, sector.at, false);
    Line marks;
    d88plan::SaySectorMarks(marks, language, sector, false);
    line.Say(language, Word::kReportMarkedSector,
             {{"sector", address.Text()}, {"mark", marks.Text()}});
}

void SayHex(Line& line, unsigned value) {
    line.Add(Hex(value).c_str());
}

void SayDiskNote(Line& line, Language language, const DiskInfo& disk, Word note) {
    const long long size = disk.sizeField;
    const long long bytes = disk.sizeNoteBytes;
    const d88plan::Layout& layout = disk.layout;
    // A media disagreement gives the layout's kind, its counted cylinders and sides, sectors per
    // track and sector bytes; write protection gives the byte in hex; every other note is treated
    // as a size note taking the size field and the byte count.
    switch (note) {
        case Word::kDiskMediaDisagrees:
            line.Say(language, note,
                     {{"kind", layout.kind},
                      {"cylinders", Count(language, layout.cylinders, Word::kCountCylinder,
                                          Word::kCountCylinders)
                                        .c_str()},
                      {"sides",
                       Count(language, layout.sides, Word::kCountSide, Word::kCountSides).c_str()},
                      {"sectors", layout.sectorsPerTrack},
                      {"bytes", layout.sectorBytes}});
            break;
        case Word::kDiskWriteProtected:
            line.Say(language, note, {{"value", Hex(disk.writeProtect).c_str()}});
            break;
        default: {
            Line sizeWords;
            Line bytesWords;
            // What a cut-short disk's file holds follows its size field's
            // bytes as a bare number.
            if (note == Word::kDiskCutShort) {
                bytesWords.Add(std::to_string(bytes).c_str());
            } else {
                bytesWords.SayBytes(language, bytes);
            }
            line.Say(language, note,
                     {{"size", sizeWords.SayBytes(language, size).Text()},
                      {"bytes", bytesWords.Text()}});
            break;
        }
    }
}

void SayDisk(Line& line, Language language, const DiskInfo& disk, bool nameAsText) {
    // An unreadable disk gets only its index: no name, media byte or notes.
    if (!disk.readable) {
        line.Say(language, Word::kReportDiskGone, {{"index", disk.index}});
        return;
    }
    Line name;
    SayQuotedName(name, disk, nameAsText);
    // The media byte in hex, followed by its name in parentheses only where the disk has one, as
    // in "0x20 (2HD)".
    std::string media = Hex(static_cast<unsigned>(disk.mediaType));
    if (disk.mediaName != nullptr) {
        media = media + " (" + disk.mediaName + ")";
    }
    for (const Word note : disk.notes) {
        // The name's own note stands right after it.
        if (note == Word::kDiskNoTerminator) {
            Line words;
            name.Say(language, Word::kDiskNameNote, {{"note", words.Say(language, note).Text()}});
        }
    }
    line.Say(language, Word::kReportDisk,
             {{"index", disk.index}, {"name", name.Text()}, {"media", media.c_str()}});
    // Every other note follows the disk line, each preceded by kDiskNoteBetween; the name's note
    // is skipped here because the first loop already placed it inside the name.
    for (const Word note : disk.notes) {
        if (note != Word::kDiskNoTerminator) {
            line.Say(language, Word::kDiskNoteBetween);
            SayDiskNote(line, language, disk, note);
        }
    }
}

void SayMark(Line& line, Language language, const RecordMark& mark, const RecordInfo& record) {
    // A foreign ID shows the record's own C and H, an odd size gives mark.value as a byte count,
    // and any other mark gives its value as a hex byte.
    switch (mark.word) {
        case Word::kMarkForeignId:
            line.Say(language, mark.word, {{"c", record.c}, {"h", record.h}});
            break;
        case Word::kMarkOddSize: {
            Line bytes;
            line.Say(language, mark.word, {{"bytes", bytes.SayBytes(language, mark.value).Text()}});
            break;
        }
        default:
            line.Say(language, mark.word,
                     {{"value", Hex(static_cast<unsigned>(mark.value)).c_str()}});
            break;
    }
}

void SayOutcome(Line& line, Language language, const ItemInfo& info) {
    const ItemOutcome& outcome = info.outcome;
    // An item that cannot be held gets only this reason: no every-byte value, marked count or
    // later-sector note.
    if (outcome.reason == UnreadReason::kCannotHold) {
        line.Say(language, Word::kReasonCannotHold);
        return;
    }
    // Composed in every case but used only where everyByte is 0 or above; a negative value means
    // no single byte filled the data.
    const std::string every = Hex(static_cast<unsigned>(outcome.everyByte));
    Line marked;
    if (outcome.marked > 0) {
        Line count;
        count.SayCount(language, outcome.marked, Word::kCountMarkedSector,
                       Word::kCountMarkedSectors);
        marked.Say(language, Word::kOutcomeMarked, {{"marked", count.Text()}});
    }
    switch (outcome.result) {
        // A whole item ends after its marked count, with no reason; skipped and short items go on
        // below to the marked count and then SayReason.
        case ItemResult::kWhole:
            line.Say(language, Word::kOutcomeWhole);
            if (outcome.everyByte >= 0) {
                line.Say(language, Word::kOutcomeEveryByte, {{"value", every.c_str()}});
            }
            line.Add(marked.Text(), marked.Size());
            return;
        case ItemResult::kSkipped: line.Say(language, Word::kOutcomeSkipped); break;
        case ItemResult::kShort:
            line.Say(language, Word::kOutcomeShort,
                     {{"read", outcome.read}, {"length", info.item.length}});
            if (outcome.everyByte >= 0) {
                line.Say(language, Word::kOutcomeEveryByteRead, {{"value", every.c_str()}});
            }
            break;
    }
    line.Add(marked.Text(), marked.Size());
    SayReason(line, language, info);
}

// One line for a survey (see report.h).
void SayBrief(Line& line, const ImageInfo& info, Language language, const char* path) {
    Line summary;
    std::int32_t whole = 0;
    std::int32_t skipped = 0;
    Line others;
    // Counts whole and skipped items and lists every item that is not whole, in item order,
    // separated by kBriefBetween.
    for (const ItemInfo& item : info.items) {
        const ItemResult result = item.outcome.result;
        whole += result == ItemResult::kWhole ? 1 : 0;
        skipped += result == ItemResult::kSkipped ? 1 : 0;
        if (result != ItemResult::kWhole) {
            if (others.Size() > 0) {
                others.Say(language, Word::kBriefBetween);
            }
            others.Say(language,
                       result == ItemResult::kSkipped ? Word::kBriefSkipped : Word::kBriefShort,
                       {{"name", item.item.name}});
        }
    }
    const long long disk = info.itemDisk;
    const std::size_t index = static_cast<std::size_t>(info.itemDisk);
    // A negative itemDisk converts to a huge index, so it and any index past the last disk both
    // give nullptr, and the checks below that need the disk are passed over.
    const DiskInfo* itemDisk = index < info.disks.size() ? &info.disks[index] : nullptr;
    const std::int32_t count = static_cast<std::int32_t>(info.items.size());
    // The first case that fits wins. With 3 items, 2 whole and 1 short, skipped is 0 < 3, so
    // kBriefSome names the short one. Zero items counts as all whole with n 0. Only when every
    // item is skipped do the image's verdict, an unformatted item disk, and a present layout with
    // no later item sector get checked in that order.
    if (whole == count) {
        summary.Say(language, Word::kBriefAllWhole, {{"n", static_cast<long long>(count)}});
    } else if (skipped < count) {
        summary.Say(language, Word::kBriefSome,
                    {{"whole", static_cast<long long>(whole)}, {"others", others.Text()}});
    } else if (info.verdict != d88plan::Verdict::kNone) {
        // As d88cut says why it cut nothing.
        summary.Say(language, Word::kBriefNotD88,
                    {{"verdict", d88words::Template(language, d88plan::WordOf(info.verdict))}});
    } else if (itemDisk != nullptr && std::find(itemDisk->notes.begin(), itemDisk->notes.end(),
                                                Word::kDiskUnformatted) != itemDisk->notes.end()) {
        summary.Say(language, Word::kBriefUnformatted, {{"disk", disk}});
    } else if (itemDisk != nullptr && itemDisk->layout.present &&
               std::none_of(info.items.begin(), info.items.end(),
                            [](const ItemInfo& item) { return item.outcome.laterPresent > 0; })) {
        summary.Say(
            language, Word::kBriefNoItemSector,
            {{"disk", disk}, {"kind", d88plan::KindOf(itemDisk->mediaType, itemDisk->layout)}});
    } else {
        summary.Say(language, Word::kBriefNoFirstSector, {{"disk", disk}});
    }
    // The path and the chosen summary go into one brief line.
    line.Say(language, Word::kBriefLine, {{"path", path}, {"summary", summary.Text()}});
}

}  // namespace d88info
