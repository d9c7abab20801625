#pragma once
// What d88info reports about an image, worked out once as a plain
// description, which report.h prints: whether it looks like a D88 image at
// all, every disk with its name, media type and odd header fields, the
// records of each track with what is odd about them, and, for disk 0, what
// became of each item of d88cut's plan.

#include <cstdint>
#include <string>
#include <vector>

#include "d88image/d88image.h"
#include "plan/disk.h"
#include "plan/item.h"
#include "plan/plan.h"
#include "words/words.h"

namespace d88info {

// Longest list kept for one track; real tracks hold a few dozen records at
// most, and a walk that goes on past this is cut off.
constexpr int kMaxListedRecords = d88plan::kListRoom - 1;

// One record header as the track lists it, with what is odd about it.
struct RecordInfo {
    std::uint8_t c = 0;
    std::uint8_t h = 0;
    std::uint8_t r = 0;
    std::uint8_t n = 0;
    std::uint16_t sectorCount = 0;
    std::uint16_t dataSize = 0;
    std::uint8_t density = 0;
    std::uint8_t deletedMark = 0;
    std::uint8_t status = 0;
    // C or H differ from what the track index says (C = track / 2, H = track % 2).
    bool foreignId = false;
    // The data size is not the 128 << N that the size code says.
    bool oddSize = false;
    // An earlier record of the list carries the same ID; the reader finds
    // only the first.
    bool repeated = false;
    // A status other than deleted data; a deleted-data mark or status; a
    // density other than MFM.
    bool error = false;
    bool deleted = false;
    bool fm = false;
};

// The codes of a record's marks as d88info --json lists them, in this order.
constexpr const char* kMarkCodes[] = {"error", "deleted", "oddSize", "repeated", "fm", "foreignId"};
constexpr int kMarkCount = 6;

// One thing odd about a record, in the words the report gives it: the word
// and its value, and the code it falls under.
struct RecordMark {
    const char* code;
    d88words::Word word;
    // The status, deleted-mark or density byte, or the data size.
    std::int32_t value;
};
// A record has at most one mark of each kind, two under "deleted".
constexpr int kMaxRecordMarks = 6;

// The record's marks in the order the report names them; returns how many.
int MarksOf(const RecordInfo& record, RecordMark (&marks)[kMaxRecordMarks]);

struct TrackInfo {
    std::int32_t index = 0;
    // Its slot points at blank space; no record is listed.
    bool unformatted = false;
    // In stored order, at most kMaxListedRecords of them, none past the
    // start of the next track in the file.
    std::vector<RecordInfo> records;
    // The walk went on past the records kept.
    bool cutOff = false;
    // Every record's C and H agree with the track index; every N is the same.
    bool idsAgree = true;
    bool sizeCodesAgree = true;
    // The lowest and highest sector count the records claim, and whether
    // they disagree with the records listed (never said of a cut-off list).
    std::uint16_t lowestCount = 0;
    std::uint16_t highestCount = 0;
    bool countsDisagree = false;
};

// What the disk-size field says against the header and the file.
enum class SizeNote {
    kNone,
    kBelowHeader,  // smaller than the disk header itself
    kPastFile,     // larger than what the file holds from the disk's start
    kTrailing,     // the last disk, followed by bytes that make no disk
};

struct DiskInfo {
    std::int32_t index = 0;
    std::int64_t offset = 0;
    // False when the header could not be read again; nothing else is set.
    bool readable = false;
    // The name's bytes up to the first zero, and, when they decode from
    // Shift_JIS without a control character, the text as UTF-8.
    std::string name;
    bool nameTerminated = true;
    bool nameDecodes = false;
    std::string nameText;
    std::int32_t mediaType = 0;
    // "2D", "2DD", "2HD", "1D", "1DD", or null for any other byte.
    const char* mediaName = nullptr;
    std::uint8_t writeProtect = 0;
    std::uint32_t sizeField = 0;
    SizeNote sizeNote = SizeNote::kNone;
    // kPastFile: the bytes the file holds from the disk's start;
    // kTrailing: the bytes after the disk.
    std::int64_t sizeNoteBytes = 0;
    // The layout most of its tracks share, and whether the media byte names it.
    d88plan::Layout layout;
    bool mediaAgrees = true;
    // What is odd about the disk, in the order the report says it, each a
    // code of the word table: disk.noTerminator, disk.mediaDisagrees,
    // disk.writeProtected, and the size note's.
    std::vector<d88words::Word> notes;
    // The tracks that list a record or are unformatted, in index order.
    std::vector<TrackInfo> tracks;
};

struct ItemInfo {
    d88plan::PlanItem item = {};
    // The disk it is read from.
    std::int32_t disk = 0;
    d88plan::ItemOutcome outcome;
    // Every sector the item reads, in reading order.
    std::vector<d88image::SectorAddress> sectors;
    // The sectors read whose records carry a mark, in reading order.
    std::vector<d88plan::MarkedSector> marked;
};

struct ImageInfo {
    std::int32_t diskCount = 0;
    // The file holds a whole disk header past the last disk read: more
    // disks than the reader counts.
    bool moreDisks = false;
    // Why disk 0 cannot be a D88 disk.
    d88plan::Verdict verdict = d88plan::Verdict::kNone;
    std::vector<DiskInfo> disks;
    // The disk d88cut and d88put would work on, 0 unless --disk says
    // another, and d88cut's plan, in cutting order, read from it.
    std::int32_t itemDisk = 0;
    std::vector<ItemInfo> items;
};

// Looks at the whole image once, the items on disk `disk`. `fileSize` is
// the size of the image file in bytes, or -1 where it is not known. The
// image must be open; the disk selection and sector range are left changed.
ImageInfo InspectImage(d88image::D88Image& image, std::int64_t fileSize, std::int32_t disk = 0);

// The text of a Shift_JIS string as UTF-8; false, and `text` empty, when it
// does not decode or holds a control character.
bool DecodeShiftJis(const std::string& bytes, std::string& text);

}  // namespace d88info
