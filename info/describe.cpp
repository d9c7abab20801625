/*
 * Builds the plain description of an image that both printers use, reading every disk in turn
 * through the image. For each disk it selects the disk, copies its header fields, checks the size
 * field against the file, and walks every track. Each track's record headers become RecordInfo
 * entries with their odd traits worked out, and repeated IDs are marked once the list is complete.
 * Because InspectDisk moves the disk selection, InspectImage selects the plan's disk again only
 * after the disk loop. It then reads each item of d88cut's plan and keeps its outcome and marked
 * sectors.
 */
#include "info/describe.h"

#include <algorithm>
#include <utility>

#include "plan/said.h"
#include "system/system.h"

namespace d88info {

using d88image::D88Image;

namespace {

// Size codes past 9 name sectors larger than any record's 16-bit data size.
constexpr std::uint8_t kLargestRealSizeCode = 9;

// Copies one stored record header, then derives the flags the report shows: error and deleted come
// from JudgeMarks on status and mark, and fm is set for any nonzero density byte.
RecordInfo ToRecord(const std::uint8_t* bytes, std::int32_t track) {
    const d88image::SectorHeader header = d88image::DecodeSectorHeader(bytes);
    RecordInfo record;
    record.c = header.c;
    record.h = header.h;
    record.r = header.r;
    record.n = header.n;
    record.sectorCount = header.sectorCount;
    record.dataSize = header.dataSize;
    record.density = header.density;
    record.deletedMark = header.deleted;
    record.status = header.status;
    const d88plan::RecordMarks marks = d88plan::JudgeMarks(record.status, record.deletedMark);
    record.error = marks.error;
    record.deleted = marks.deleted;
    record.fm = record.density != 0;
    // Track 5, for example, expects C = 2 and H = 1, so a record there with C = 3 or H = 0 carries
    // a foreign ID.
    record.foreignId = record.c != track / 2 || record.h != track % 2;
    // N above 9 is odd whatever the data size. Otherwise the data size must equal SectorLength(N),
    // so a record with N = 2 and 256 data bytes is odd.
    record.oddSize = record.n > kLargestRealSizeCode ||
                     static_cast<std::int32_t>(record.dataSize) != d88image::SectorLength(record.n);
    return record;
}

// Marks each record whose ID an earlier record of the list carries.
void MarkRepeated(std::vector<RecordInfo>& records) {
    // Pairs of packed ID and position in the list, so that sorting keeps the place of each record.
    std::vector<std::pair<std::uint32_t, std::size_t>> ids;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const RecordInfo& record = records[i];
        ids.emplace_back(d88image::PackId(record.c, record.h, record.r, record.n), i);
    }
    // Sorted by ID, then by place: the first of each run of equal IDs is the
    // record the reader finds.
    std::sort(ids.begin(), ids.end());
    // IDs A, B, A at places 0, 1, 2 sort to (A,0), (A,2), (B,1), so only record 2 is marked and
    // record 0, the one found first, is not.
    for (std::size_t i = 1; i < ids.size(); ++i) {
        if (ids[i].first == ids[i - 1].first) {
            records[ids[i].second].repeated = true;
        }
    }
}

// Lists a track's record headers and summarizes them; a track found unformatted returns with no
// records and its counts still at zero.
TrackInfo InspectTrack(D88Image& image, std::int32_t track) {
    TrackInfo info;
    info.index = track;
    // There is room for kListRoom headers, one more than is kept, so a walk that fills it shows
    // the list was cut off.
    std::uint8_t headers[d88image::kSectorHeaderSize * d88plan::kListRoom];
    const std::int32_t listed = d88plan::ListTrack(image, track, headers, d88plan::kListRoom);
    // Only the first listed header decides whether the track is unformatted.
    info.unformatted = listed > 0 && d88plan::IsUnformatted(d88image::DecodeSectorHeader(headers));
    if (info.unformatted) {
        return info;
    }
    info.cutOff = listed > kMaxListedRecords;
    const std::int32_t count = info.cutOff ? kMaxListedRecords : listed;
    // This starts at the largest 16-bit value so that the first record's count replaces it.
    info.lowestCount = 0xFFFF;
    for (std::int32_t i = 0; i < count; ++i) {
        const RecordInfo record = ToRecord(headers + d88image::kSectorHeaderSize * i, track);
        info.idsAgree = info.idsAgree && !record.foreignId;
        // Each size code is compared with byte 3 of the first listed header.
        info.sizeCodesAgree = info.sizeCodesAgree && record.n == headers[3];
        info.lowestCount = std::min(info.lowestCount, record.sectorCount);
        info.highestCount = std::max(info.highestCount, record.sectorCount);
        info.records.push_back(record);
    }
    MarkRepeated(info.records);
    // Sixteen records that each claim 16 agree, but if one claims 17, the highest is 17, which
    // differs from 16, and the counts disagree.
    info.countsDisagree = !info.cutOff && (info.lowestCount != count || info.highestCount != count);
    return info;
}

// What the disk-size field says against the header and the file: less than
// the header itself, more than is left, or bytes after the last disk that
// make no disk of their own.
void InspectSize(DiskInfo& disk, std::int32_t diskCount, std::int64_t fileSize) {
    // A size field smaller than the disk header is noted before anything else and ends the check.
    if (disk.sizeField < static_cast<std::uint32_t>(d88image::kDiskHeaderSize)) {
        disk.sizeNote = SizeNote::kBelowHeader;
        return;
    }
    // A negative file size means the size is unknown, so nothing can be checked against the file.
    if (fileSize < 0) {
        return;
    }
    // With a file of 1000 bytes, a disk at offset 0 and a size field of 1200, after is -200, so
    // the note is kPastFile with 1000 bytes. With a size field of 900, after is 100, which on the
    // last disk is trailing.
    const std::int64_t left = fileSize - disk.offset;
    const std::int64_t after = left - static_cast<std::int64_t>(disk.sizeField);
    if (after < 0) {
        disk.sizeNote = SizeNote::kPastFile;
        disk.sizeNoteBytes = left;
    } else if (after > 0 && disk.index == diskCount - 1 && disk.index < d88image::kMaxDisks - 1) {
        disk.sizeNote = SizeNote::kTrailing;
        disk.sizeNoteBytes = after;
    }
}

// Collects the disk notes in report order; the size note is pushed last, and PutHeader reads it
// back from notes.back().
void NoteWhatIsOdd(DiskInfo& disk, bool blank) {
    using d88words::Word;
    if (blank) {
        disk.notes.push_back(Word::kDiskUnformatted);
    }
    if (!disk.nameTerminated) {
        disk.notes.push_back(Word::kDiskNoTerminator);
    }
    // A byte that names no media contradicts nothing it could be told from.
    if (!disk.mediaAgrees && disk.mediaName != nullptr) {
        disk.notes.push_back(Word::kDiskMediaDisagrees);
    }
    if (disk.writeProtect != 0) {
        disk.notes.push_back(Word::kDiskWriteProtected);
    }
    switch (disk.sizeNote) {
        case SizeNote::kNone: break;
        case SizeNote::kBelowHeader: disk.notes.push_back(Word::kDiskBelowHeader); break;
        case SizeNote::kPastFile: disk.notes.push_back(Word::kDiskCutShort); break;
        case SizeNote::kTrailing: disk.notes.push_back(Word::kDiskTrailingBytes); break;
    }
}

// The offset is taken before the disk is selected, so an unreadable disk still reports where it
// starts.
DiskInfo InspectDisk(D88Image& image, std::int32_t index, std::int64_t fileSize) {
    DiskInfo disk;
    disk.index = index;
    disk.offset = image.GetDiskOffset(index);
    if (!image.SelectDisk(index)) {
        return disk;
    }
    disk.readable = true;
    disk.name = image.GetDiskName();
    disk.nameTerminated = image.IsNameTerminated();
    disk.nameDecodes = DecodeShiftJis(disk.name, disk.nameText);
    disk.mediaType = image.GetMediaType();
    disk.mediaName = d88plan::MediaName(disk.mediaType);
    disk.writeProtect = static_cast<std::uint8_t>(image.GetWriteProtect());
    disk.sizeField = image.GetDiskSize();
    InspectSize(disk, image.GetDiskCount(), fileSize);
    for (std::int32_t track = 0; track < d88image::kMaxTracks; ++track) {
        TrackInfo info = InspectTrack(image, track);
        // Tracks that list no record and are not unformatted are left out of the report.
        if (!info.records.empty() || info.unformatted) {
            disk.tracks.push_back(std::move(info));
        }
    }
    // The layout has to be known before the media byte can be compared with it.
    disk.layout = d88plan::DiskLayout(image);
    disk.mediaAgrees = d88plan::MediaAgrees(disk.mediaType, disk.layout);
    NoteWhatIsOdd(disk, d88plan::IsBlankDisk(image, index, fileSize));
    return disk;
}

}  // namespace

// Checks each kind of mark at most once, in six checks, so the count never exceeds
// kMaxRecordMarks: ID, size, status, deleted mark, density, repetition.
int MarksOf(const RecordInfo& record, RecordMark (&marks)[kMaxRecordMarks]) {
    using d88words::Word;
    int count = 0;
    if (record.foreignId) {
        marks[count++] = {"foreignId", Word::kMarkForeignId, 0};
    }
    if (record.oddSize) {
        marks[count++] = {"oddSize", Word::kMarkOddSize, record.dataSize};
    }
    if (record.status != 0) {
        // A nonzero status falls under error or deleted, whichever JudgeMarks found in ToRecord.
        marks[count++] = {record.error ? "error" : "deleted", d88plan::WordOfStatus(record.status),
                          record.status};
    }
    // Deleted data said by the status and by the mark is said once.
    if (record.deletedMark != 0 &&
        !d88plan::JudgeMarks(record.status, record.deletedMark).markRepeatsStatus) {
        marks[count++] = {"deleted",
                          record.deletedMark == d88image::kDeletedData ? Word::kMarkDeleted
                                                                       : Word::kMarkOtherDeleted,
                          record.deletedMark};
    }
    if (record.density != 0) {
        marks[count++] = {
            "fm",
            record.density == d88image::kSingleDensity ? Word::kMarkFm : Word::kMarkOtherDensity,
            record.density};
    }
    if (record.repeated) {
        marks[count++] = {"repeated", Word::kMarkRepeated, 0};
    }
    return count;
}

bool DecodeShiftJis(const std::string& bytes, std::string& text) {
    // Each byte of Shift_JIS becomes at most three of UTF-8.
    text.assign(3 * bytes.size() + 1, '\0');
    std::size_t length = 0;
    if (!d88system::DecodeCp932(bytes.data(), bytes.size(), text.data(), text.size(), &length)) {
        text.clear();
        return false;
    }
    text.resize(length);
    // No control character may come out of a name, C1 controls included.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char value = static_cast<unsigned char>(text[i]);
        // C1 controls U+0080 to U+009F are written in UTF-8 as C2 80 to C2 9F, so a C2 lead byte
        // followed by a byte below A0 is one of them.
        const bool c1 =
            value == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        // In UTF-8, bytes below 0x20 and 0x7F occur only as those ASCII characters, so checking
        // single bytes is enough.
        if (value < 0x20 || value == 0x7F || c1) {
            text.clear();
            return false;
        }
    }
    return true;
}

// Inspects every disk first and reads the plan's items last; the disk selection it leaves behind
// is the plan disk.
ImageInfo InspectImage(D88Image& image, std::int64_t fileSize, std::int32_t disk) {
    ImageInfo info;
    info.itemDisk = disk;
    info.diskCount = image.GetDiskCount();
    info.verdict = d88plan::JudgeImage(image, fileSize);
    for (std::int32_t i = 0; i < info.diskCount; ++i) {
        info.disks.push_back(InspectDisk(image, i, fileSize));
    }
    // This is only asked when the reader stopped at its limit of disks: a whole disk header's
    // worth of bytes past the last disk's end means more disks than it counted.
    if (info.diskCount == d88image::kMaxDisks && fileSize >= 0 && info.disks.back().readable) {
        const DiskInfo& last = info.disks.back();
        const std::int64_t end = last.offset + static_cast<std::int64_t>(last.sizeField);
        info.moreDisks = fileSize - end >= d88image::kDiskHeaderSize;
    }

    // Each InspectDisk call selected another disk, so the plan disk must be selected again before
    // any item is read.
    d88plan::SelectPlanDisk(image, disk);
    const d88plan::Plan plan = d88plan::MakePlan();
    std::vector<std::uint8_t> buffer;
    for (std::int32_t i = 0; i < plan.count; ++i) {
        ItemInfo item;
        item.item = plan.items[i];
        item.disk = disk;
        // When an item does not fit the cut buffer, the buffer keeps the size an earlier item
        // left, possibly zero, and ReadItem is told that size.
        if (d88plan::FitsCutBuffer(item.item.skip, item.item.length)) {
            buffer.resize(static_cast<std::size_t>(item.item.skip + item.item.length));
        }
        item.sectors = d88plan::ItemSectorList(item.item);
        // There is room for one marked entry per sector; the list is then cut to the number
        // ReadItem reports.
        item.marked.resize(item.sectors.size());
        item.outcome = d88plan::ReadItem(
            image, item.item, buffer.data(), static_cast<std::int32_t>(buffer.size()),
            item.marked.data(), static_cast<std::int32_t>(item.marked.size()));
        item.marked.resize(static_cast<std::size_t>(item.outcome.marked));
        info.items.push_back(item);
    }
    return info;
}

}  // namespace d88info
