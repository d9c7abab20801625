#include "info/describe.h"

#include <algorithm>
#include <utility>

#include "system/system.h"

namespace d88info {

using d88image::D88Image;

namespace {

const char* MediaName(std::int32_t type) {
    switch (type) {
        case d88image::kMedia2D: return "2D";
        case d88image::kMedia2DD: return "2DD";
        case d88image::kMedia2HD: return "2HD";
        case d88image::kMedia1D: return "1D";
        case d88image::kMedia1DD: return "1DD";
        default: return nullptr;
    }
}

// Size codes past 9 name sectors larger than any record's 16-bit data size.
constexpr std::uint8_t kLargestRealSizeCode = 9;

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
    record.deleted = header.deleted;
    record.status = header.status;
    record.foreignId = record.c != track / 2 || record.h != track % 2;
    record.oddSize = record.n > kLargestRealSizeCode || record.dataSize != 128u << record.n;
    return record;
}

// Marks each record whose ID an earlier record of the list carries.
void MarkRepeated(std::vector<RecordInfo>& records) {
    std::vector<std::pair<std::uint32_t, std::size_t>> ids;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const RecordInfo& record = records[i];
        const std::uint32_t id = static_cast<std::uint32_t>(record.c) << 24 |
                                 static_cast<std::uint32_t>(record.h) << 16 |
                                 static_cast<std::uint32_t>(record.r) << 8 | record.n;
        ids.emplace_back(id, i);
    }
    // Sorted by ID, then by place: the first of each run of equal IDs is the
    // record the reader finds.
    std::sort(ids.begin(), ids.end());
    for (std::size_t i = 1; i < ids.size(); ++i) {
        if (ids[i].first == ids[i - 1].first) {
            records[ids[i].second].repeated = true;
        }
    }
}

TrackInfo InspectTrack(D88Image& image, std::int32_t track) {
    TrackInfo info;
    info.index = track;
    // One record more than is kept tells a cut-off list from a full one.
    constexpr std::int32_t kRoom = d88image::kSectorHeaderSize * (kMaxListedRecords + 1);
    std::uint8_t headers[kRoom];
    const std::int32_t listed =
        image.ReadSectorHeaders(track, headers, kRoom) / d88image::kSectorHeaderSize;
    info.cutOff = listed > kMaxListedRecords;
    const std::int32_t count = info.cutOff ? kMaxListedRecords : listed;
    info.lowestCount = 0xFFFF;
    for (std::int32_t i = 0; i < count; ++i) {
        const RecordInfo record = ToRecord(headers + d88image::kSectorHeaderSize * i, track);
        info.idsAgree = info.idsAgree && !record.foreignId;
        info.sizeCodesAgree = info.sizeCodesAgree && record.n == headers[3];
        info.lowestCount = std::min(info.lowestCount, record.sectorCount);
        info.highestCount = std::max(info.highestCount, record.sectorCount);
        info.records.push_back(record);
    }
    MarkRepeated(info.records);
    info.countsDisagree = !info.cutOff && (info.lowestCount != count || info.highestCount != count);
    return info;
}

// What the disk-size field says against the header and the file: less than
// the header itself, more than is left, or bytes after the last disk that
// make no disk of their own.
void InspectSize(DiskInfo& disk, std::int32_t diskCount, std::int64_t fileSize) {
    if (disk.sizeField < static_cast<std::uint32_t>(d88image::kDiskHeaderSize)) {
        disk.sizeNote = SizeNote::kBelowHeader;
        return;
    }
    if (fileSize < 0) {
        return;
    }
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

DiskInfo InspectDisk(D88Image& image, std::int32_t index, std::int64_t fileSize) {
    DiskInfo disk;
    disk.index = index;
    disk.offset = image.GetDiskOffset(index);
    if (!image.SelectDisk(index)) {
        return disk;
    }
    disk.readable = true;
    disk.name = image.GetDiskName();
    disk.nameDecodes = DecodeShiftJis(disk.name, disk.nameText);
    disk.mediaType = image.GetMediaType();
    disk.mediaName = MediaName(disk.mediaType);
    disk.writeProtect = static_cast<std::uint8_t>(image.GetWriteProtect());
    disk.sizeField = image.GetDiskSize();
    InspectSize(disk, image.GetDiskCount(), fileSize);
    for (std::int32_t track = 0; track < d88image::kMaxTracks; ++track) {
        TrackInfo info = InspectTrack(image, track);
        if (!info.records.empty()) {
            disk.tracks.push_back(std::move(info));
        }
    }
    return disk;
}

// Why disk 0 cannot be a D88 disk, or null when it may be one: no whole
// header, a size field too small for one, no track inside what the file
// holds of the disk, or no track that yields a single record.
const char* NotD88(D88Image& image, std::int64_t fileSize) {
    if (image.GetDiskCount() == 0) {
        return "the file is shorter than a disk header";
    }
    if (!image.SelectDisk(0)) {
        return "its header can no longer be read";
    }
    const std::uint32_t size = image.GetDiskSize();
    if (size < static_cast<std::uint32_t>(d88image::kDiskHeaderSize)) {
        return "its disk-size field is smaller than a disk header";
    }
    // A disk cut off at its end is still a disk: what counts is the part of
    // it that the file holds.
    const std::int64_t end =
        fileSize >= 0 && fileSize < static_cast<std::int64_t>(size) ? fileSize : size;
    bool inside = false;
    for (std::int32_t track = 0; track < d88image::kMaxTracks; ++track) {
        const std::int64_t offset = image.GetTrackOffset(track);
        inside = inside || (offset >= d88image::kDiskHeaderSize && offset < end);
    }
    if (!inside) {
        return "no track-table entry points inside the disk";
    }
    // A record that the reader finds by its own ID and that yields data.
    for (std::int32_t track = 0; track < d88image::kMaxTracks; ++track) {
        std::uint8_t first[d88image::kSectorHeaderSize];
        if (image.ReadSectorHeaders(track, first, d88image::kSectorHeaderSize) ==
            d88image::kSectorHeaderSize) {
            std::uint8_t data;
            if (image.ReadSector(track, first[0], first[1], first[2], first[3], &data, 1) == 1) {
                return nullptr;
            }
        }
    }
    return "no track holds a readable record";
}

}  // namespace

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
        const bool c1 =
            value == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        if (value < 0x20 || value == 0x7F || c1) {
            text.clear();
            return false;
        }
    }
    return true;
}

ImageInfo InspectImage(D88Image& image, std::int64_t fileSize) {
    ImageInfo info;
    info.diskCount = image.GetDiskCount();
    info.verdict = NotD88(image, fileSize);
    for (std::int32_t i = 0; i < info.diskCount; ++i) {
        info.disks.push_back(InspectDisk(image, i, fileSize));
    }

    image.SelectDisk(0);
    image.SetSectorRange(d88image::kFirstSector, d88image::kLastSector);
    const d88plan::Plan plan = d88plan::MakePlan();
    std::vector<std::uint8_t> buffer;
    for (std::int32_t i = 0; i < plan.count; ++i) {
        ItemInfo item;
        item.item = plan.items[i];
        if (d88plan::FitsCutBuffer(item.item.skip, item.item.length)) {
            buffer.resize(static_cast<std::size_t>(item.item.skip + item.item.length));
        }
        item.outcome = d88plan::ReadItem(image, item.item, buffer.data(),
                                         static_cast<std::int32_t>(buffer.size()));
        item.sectors = d88plan::ItemSectorList(item.item);
        info.items.push_back(item);
    }
    return info;
}

}  // namespace d88info
