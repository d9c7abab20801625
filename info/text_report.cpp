// The report as text for people: one printer of the image's description,
// in the words of the chosen language.

#include <cstdint>
#include <cstdio>
#include <string>

#include "info/report.h"
#include "info/wording.h"
#include "plan/said.h"

namespace d88info {

using d88image::SectorAddress;
using d88plan::ItemOutcome;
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
    void Mark(const RecordMark& mark, const RecordInfo& record) {
        d88words::Line line;
        SayMark(line, language, mark, record);
        out.Write(line.Text(), line.Size());
    }

    TextOut& out;
    d88words::Language language;
};

// Opens a record's parts before its first and puts `between` before each
// later one, and closes them once the record is done, if it had any.
class Parts {
public:
    Parts(d88words::Line& to, d88words::Language in) : line(to), language(in) {}
    void Next(Word between) { line.Say(language, count++ == 0 ? Word::kRecordPartsOpen : between); }
    void Close() {
        if (count > 0) {
            line.Say(language, Word::kRecordPartsClose);
        }
    }

private:
    d88words::Line& line;
    d88words::Language language;
    int count = 0;
};

// The record's R, then in parentheses its own C, H and N where they are not
// the track's, and its marks after commas.
void SayRecord(d88words::Line& line, d88words::Language language, const TrackInfo& track,
               const RecordInfo& record) {
    // Once for each record of the image: no printf.
    char number[24];
    line.Add(" ");
    line.Add(number, d88words::FormatNumber(record.r, number));
    Parts parts(line, language);
    RecordMark marks[kMaxRecordMarks];
    const int count = MarksOf(record, marks);
    int i = 0;
    for (; i < count && marks[i].word == Word::kMarkForeignId; ++i) {
        parts.Next(Word::kRecordIdBetween);
        SayMark(line, language, marks[i], record);
    }
    if (!track.sizeCodesAgree) {
        parts.Next(Word::kRecordIdBetween);
        std::snprintf(number, sizeof number, "N %d", record.n);
        line.Add(number);
    }
    for (; i < count; ++i) {
        parts.Next(Word::kRecordMarkBetween);
        SayMark(line, language, marks[i], record);
    }
    parts.Close();
}

// Where a track's records go on below its line, so that no line is longer
// than d88words::kLongestLine.
constexpr char kGoOn[] = "\n       ";

// C and H are given once when every record agrees with the track index, N
// once when all agree. A sector count that disagrees with the records
// listed follows the number of records.
void SayTrack(Writer& say, const TrackInfo& track) {
    const d88words::Language language = say.language;
    char index[8];
    std::snprintf(index, sizeof index, "%3d", static_cast<int>(track.index));
    d88words::Line head;
    head.Add("  ");
    if (track.unformatted) {
        head.Say(language, Word::kTrackUnformatted, {{"index", index}});
        say.out.Write(head.Text(), head.Size());
        say.out.Put('\n');
        return;
    }
    const long count = static_cast<long>(track.records.size());
    const std::string records = track.cutOff
                                    ? say.Words(Word::kCountOverRecords, {{"n", count}})
                                    : say.Count(count, Word::kCountRecord, Word::kCountRecords);
    head.Say(language, Word::kReportTrack, {{"index", index}, {"records", records.c_str()}});
    if (track.countsDisagree) {
        if (track.lowestCount == track.highestCount) {
            head.Say(language, Word::kTrackSectorCount, {{"n", track.lowestCount}});
        } else {
            head.Say(language, Word::kTrackSectorCounts,
                     {{"lowest", track.lowestCount}, {"highest", track.highestCount}});
        }
    }
    if (track.idsAgree) {
        head.Say(language, Word::kTrackIds,
                 {{"c", static_cast<long long>(track.index / 2)},
                  {"h", static_cast<long long>(track.index % 2)}});
    }
    if (track.sizeCodesAgree) {
        head.Say(language, Word::kTrackSize, {{"n", track.records.front().n}});
    }
    head.Say(language, Word::kTrackRecords);
    say.out.Write(head.Text(), head.Size());
    std::size_t used = d88words::CountCharacters(head.Text(), head.Size());
    for (const RecordInfo& record : track.records) {
        d88words::Line words;
        SayRecord(words, language, track, record);
        const std::size_t size = d88words::CountCharacters(words.Text(), words.Size());
        // Room is kept for " ..." after the last.
        if (used + size + 4 > d88words::kLongestLine) {
            say.out.Put(kGoOn);
            used = sizeof kGoOn - 2;
        }
        say.out.Write(words.Text(), words.Size());
        used += size;
    }
    if (track.cutOff) {
        say.Say(Word::kTrackMore);
    }
    say.out.Put('\n');
}

void SayDisk(Writer& say, const DiskInfo& disk, const TextOptions& options) {
    d88words::Line line;
    const bool nameAsText =
        options.showsName != nullptr && disk.nameDecodes && options.showsName(disk.nameText);
    d88info::SayDisk(line, say.language, disk, nameAsText);
    say.out.Write(line.Text(), line.Size());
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
        say.Say(Word::kReportNoSectors);
    } else {
        say.Say(Word::kReportSectors, {{"first", Address(say, outcome.first).c_str()},
                                       {"last", Address(say, outcome.last).c_str()}});
    }
    d88words::Line words;
    SayOutcome(words, say.language, info);
    out.Write(words.Text(), words.Size());
    out.Put('\n');
    // Each marked sector on a line of its own: PROG alone reads 128.
    for (const d88plan::MarkedSector& sector : info.marked) {
        d88words::Line line;
        SayMarkedSector(line, say.language, sector);
        out.Put("    ");
        out.Write(line.Text(), line.Size());
        out.Put('\n');
    }
}

}  // namespace

void PrintText(const ImageInfo& info, const TextOptions& options, TextOut& out) {
    Writer say(out, options.language);
    out.Put(say.Count(info.diskCount, Word::kCountDisk, Word::kCountDisks).c_str());
    out.Put('\n');
    if (info.moreDisks) {
        say.Say(Word::kReportMoreDisks, {{"n", info.diskCount}});
        out.Put('\n');
    }
    if (info.verdict != d88plan::Verdict::kNone) {
        say.Say(Word::kReportNotD88,
                {{"verdict", say.Words(d88plan::WordOf(info.verdict)).c_str()}});
        out.Put('\n');
    }
    for (const DiskInfo& disk : info.disks) {
        SayDisk(say, disk, options);
    }
    say.Say(Word::kReportItems, {{"disk", static_cast<long long>(info.itemDisk)}});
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
