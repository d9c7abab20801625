#include "plan/disk.h"

#include <cstring>

namespace d88plan {

using d88image::D88Image;
using d88image::SectorHeader;

namespace {

constexpr std::int32_t kHeader = d88image::kSectorHeaderSize;

std::uint32_t IdOf(const SectorHeader& header) {
    return d88image::PackId(header.c, header.h, header.r, header.n);
}

// What each media byte stands for. A disk of few cylinders has some 40, one
// of many 77 to 80: more than kFewCylinders tells them apart.
struct Media {
    std::uint8_t byte;
    const char* name;
    bool high;  // high density: some 10 KB to a track, where double holds at most 6
    std::int32_t sides;
    bool manyCylinders;
};
constexpr std::int32_t kFewCylinders = 42;
constexpr Media kMedia[] = {
    {d88image::kMedia2D, "2D", false, 2, false},  {d88image::kMedia2DD, "2DD", false, 2, true},
    {d88image::kMedia2HD, "2HD", true, 2, true},  {d88image::kMedia1D, "1D", false, 1, false},
    {d88image::kMedia1DD, "1DD", false, 1, true},
};
// The data bytes to a track from which a track is high density.
constexpr std::int32_t kHighDensityTrackBytes = 6144;

const Media* MediaOfByte(std::int32_t mediaType) {
    for (const Media& media : kMedia) {
        if (media.byte == mediaType) {
            return &media;
        }
    }
    return nullptr;
}

const Media* MediaNamed(const char* name) {
    for (const Media& media : kMedia) {
        if (std::strcmp(media.name, name) == 0) {
            return &media;
        }
    }
    return nullptr;
}

// The media a layout has: one side is 1D or 1DD whatever its density; two
// sides at high density are 2HD, whatever the cylinders.
const Media& MediaOfLayout(std::int32_t sides, bool high, bool many) {
    for (const Media& media : kMedia) {
        if (media.sides == sides && (sides == 1 || media.high == high) &&
            (media.high || media.manyCylinders == many)) {
            return media;
        }
    }
    return kMedia[0];
}

// Whether a read of the track yields a byte of any record: the records a
// read walk reaches (it stops at a count of 0, and after the record that
// ends the count), the first of each ID, with data. Data lies in record
// order, so once one such record cannot be read, none after it can.
bool TrackYieldsData(D88Image& image, std::int32_t track) {
    std::uint8_t headers[kHeader * kListRoom];
    const std::int32_t count = ListTrack(image, track, headers, kListRoom);
    for (std::int32_t i = 0; i < count; ++i) {
        const SectorHeader header = d88image::DecodeSectorHeader(headers + kHeader * i);
        if (header.sectorCount == 0) {
            return false;
        }
        bool earlier = false;
        for (std::int32_t k = 0; k < i && !earlier; ++k) {
            earlier = IdOf(d88image::DecodeSectorHeader(headers + kHeader * k)) == IdOf(header);
        }
        if (header.dataSize > 0 && !earlier) {
            std::uint8_t data;
            return image.ReadSector(track, header.c, header.h, header.r, header.n, &data, 1) == 1;
        }
        if (i == header.sectorCount - 1) {
            return false;
        }
    }
    return false;
}

}  // namespace

bool IsBlankDisk(D88Image& image, std::int32_t index, std::int64_t fileSize) {
    std::uint8_t header[d88image::kDiskHeaderSize];
    if (!image.ReadDiskHeader(index, header)) {
        return false;
    }
    const std::int64_t size = d88image::ReadU32Le(header + d88image::kDiskSizeOffset);
    const std::int64_t left = fileSize - image.GetDiskOffset(index);
    bool blank = size >= d88image::kDiskHeaderSize && (fileSize < 0 || size <= left) &&
                 MediaOfByte(header[d88image::kMediaTypeOffset]) != nullptr;
    const std::uint8_t protect = header[d88image::kWriteProtectOffset];
    blank = blank && (protect == 0 || protect == d88image::kWriteProtected);
    // A name is text up to its first zero, then zeros.
    bool ended = false;
    for (std::int32_t i = 0; i < d88image::kDiskNameSize; ++i) {
        const std::uint8_t byte = header[d88image::kDiskNameOffset + i];
        ended = ended || byte == 0;
        blank = blank && (ended ? byte == 0 : byte >= 0x20);
    }
    for (std::int32_t i = d88image::kTrackTableOffset; i < d88image::kDiskHeaderSize; ++i) {
        blank = blank && header[i] == 0;
    }
    return blank;
}

Verdict JudgeImage(D88Image& image, std::int64_t fileSize) {
    if (image.GetDiskCount() == 0) {
        return Verdict::kShortFile;
    }
    if (!image.SelectDisk(0)) {
        return Verdict::kHeaderGone;
    }
    const std::uint32_t size = image.GetDiskSize();
    if (size < static_cast<std::uint32_t>(d88image::kDiskHeaderSize)) {
        return Verdict::kSizeBelowHeader;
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
        return IsBlankDisk(image, 0, fileSize) ? Verdict::kNone : Verdict::kNoTrackInside;
    }
    for (std::int32_t track = 0; track < d88image::kMaxTracks; ++track) {
        if (TrackYieldsData(image, track)) {
            return Verdict::kNone;
        }
    }
    return Verdict::kNoReadableRecord;
}

std::int32_t ListTrack(D88Image& image, std::int32_t track, std::uint8_t* headers,
                       std::int32_t room) {
    const std::int64_t start = image.GetTrackOffset(track);
    if (start == 0 || room <= 0) {
        return 0;
    }
    // The next track in the file starts at the lowest offset past this one.
    std::int64_t end = image.GetDiskSize();
    for (std::int32_t other = 0; other < d88image::kMaxTracks; ++other) {
        const std::int64_t offset = image.GetTrackOffset(other);
        end = offset > start && offset < end ? offset : end;
    }
    const std::int32_t listed = image.ReadSectorHeaders(track, headers, kHeader * room) / kHeader;
    std::int64_t at = start;
    std::int32_t count = 0;
    while (count < listed && at < end) {
        at += kHeader + d88image::DecodeSectorHeader(headers + kHeader * count).dataSize;
        ++count;
    }
    return count;
}

bool IsUnformatted(const SectorHeader& first) {
    return first.sectorCount == 0 && first.dataSize == 0;
}

namespace {

// The data size most records of the list share; the first such on a tie.
std::int32_t CommonSize(const std::uint8_t* headers, std::int32_t count) {
    std::int32_t sizes[kListRoom];
    for (std::int32_t i = 0; i < count; ++i) {
        sizes[i] = d88image::DecodeSectorHeader(headers + kHeader * i).dataSize;
    }
    std::int32_t size = 0;
    std::int32_t most = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t candidate = sizes[i];
        std::int32_t same = 0;
        for (std::int32_t k = 0; k < count; ++k) {
            same += sizes[k] == candidate ? 1 : 0;
        }
        if (same > most) {
            most = same;
            size = candidate;
        }
    }
    return size;
}

}  // namespace

Layout DiskLayout(D88Image& image) {
    // Each formatted track's shape: its number of records and the data size
    // most of them share.
    std::int32_t shapes[d88image::kMaxTracks][2];
    std::int32_t formatted = 0;
    Layout layout;
    for (std::int32_t track = 0; track < d88image::kMaxTracks; ++track) {
        std::uint8_t headers[kHeader * kListRoom];
        const std::int32_t count = ListTrack(image, track, headers, kListRoom);
        if (count == 0 || IsUnformatted(d88image::DecodeSectorHeader(headers))) {
            continue;
        }
        shapes[formatted][0] = count;
        shapes[formatted][1] = CommonSize(headers, count);
        ++formatted;
        layout.cylinders = track / 2 + 1;
        layout.sides = track % 2 == 1 || layout.sides == 2 ? 2 : 1;
    }
    std::int32_t most = 0;
    for (std::int32_t i = 0; i < formatted; ++i) {
        std::int32_t same = 0;
        for (std::int32_t k = 0; k < formatted; ++k) {
            same += shapes[k][0] == shapes[i][0] && shapes[k][1] == shapes[i][1] ? 1 : 0;
        }
        if (same > most) {
            most = same;
            layout.sectorsPerTrack = shapes[i][0];
            layout.sectorBytes = shapes[i][1];
        }
    }
    layout.present = formatted > 0;
    if (layout.present) {
        const bool high = layout.sectorsPerTrack * layout.sectorBytes >= kHighDensityTrackBytes;
        layout.kind = MediaOfLayout(layout.sides, high, layout.cylinders > kFewCylinders).name;
    }
    return layout;
}

const char* MediaName(std::int32_t mediaType) {
    const Media* media = MediaOfByte(mediaType);
    return media != nullptr ? media->name : nullptr;
}

bool MediaAgrees(std::int32_t mediaType, const Layout& layout) {
    const Media* media = MediaOfByte(mediaType);
    if (!layout.present || media == nullptr) {
        return !layout.present;
    }
    const Media* kind = MediaNamed(layout.kind);
    const bool sidesAgree = layout.cylinders == 1 || (layout.sides == 1) == (media->sides == 1);
    return kind != nullptr && kind->high == media->high && sidesAgree &&
           !(!media->manyCylinders && layout.cylinders > kFewCylinders);
}

const char* KindOf(std::int32_t mediaType, const Layout& layout) {
    const char* media = MediaName(mediaType);
    return media != nullptr && layout.present && MediaAgrees(mediaType, layout) ? media
                                                                                : layout.kind;
}

}  // namespace d88plan
