#pragma once
// What a disk holds, judged once for every program alike: whether disk 0
// can be a D88 disk at all, where each track's records end, and the layout
// most of its tracks share.

#include <cstdint>

#include "d88image/d88image.h"

namespace d88plan {

// Why disk 0 cannot be a D88 disk; kNone when it may be one.
enum class Verdict {
    kNone,
    kShortFile,         // no whole disk header
    kHeaderGone,        // the header counted at open can no longer be read
    kSizeBelowHeader,   // the disk-size field is smaller than a header
    kNoTrackInside,     // no track-table entry points inside what the file holds,
                        // and the disk is no blank one (IsBlankDisk)
    kNoReadableRecord,  // no record of any track yields a byte to the reader
};

// Whether disk `index` of the open image is a blank disk, as emulators
// ship them: a whole header whose fields hold together (a disk-size field
// from a header's size to what the file holds, a media byte that names
// media, a write-protect byte of 0 or 0x10, a name of text) and a track
// table that names no track at all. `fileSize` as for JudgeImage.
bool IsBlankDisk(d88image::D88Image& image, std::int32_t index, std::int64_t fileSize);

// Judges disk 0 of the open image; `fileSize` is the file's size in bytes,
// or -1 where it is not known. Leaves disk 0 selected when there is one.
Verdict JudgeImage(d88image::D88Image& image, std::int64_t fileSize);

// Room for a track's listing: one record more than any read walk finds, so
// that a listing cut off there tells itself from a whole one.
constexpr std::int32_t kListRoom = d88image::kMaxRecordsPerWalk + 1;

// Lists the headers of the selected disk's track like ReadSectorHeaders,
// keeping only the records that start before the next track of the file
// does (or the disk ends): a listing never runs on into another track.
// `headers` has room for `room` records; returns how many it holds.
std::int32_t ListTrack(d88image::D88Image& image, std::int32_t track, std::uint8_t* headers,
                       std::int32_t room);

// A track slot that points at blank space: its first record claims no
// sectors and no data.
bool IsUnformatted(const d88image::SectorHeader& first);

// The layout most formatted tracks of a disk share. Sides and cylinders
// come from the track indices that hold records; the kind names the media
// byte such a disk would carry: "2D", "2DD", "2HD", "1D" or "1DD", as
// MediaName gives them.
struct Layout {
    bool present = false;  // false when no track holds records
    std::int32_t cylinders = 0;
    std::int32_t sides = 0;
    std::int32_t sectorsPerTrack = 0;
    std::int32_t sectorBytes = 0;
    const char* kind = nullptr;
};

// The layout of the selected disk.
Layout DiskLayout(d88image::D88Image& image);

// The media byte's name, or null for a byte that names no media.
const char* MediaName(std::int32_t mediaType);

// Whether the media byte fits the layout: the same density and, where the
// disk holds more than one cylinder, the same sides, and no more cylinders
// than the media has. True when there is no layout to disagree with.
bool MediaAgrees(std::int32_t mediaType, const Layout& layout);

// What media the disk is: the media byte's name where it fits the layout,
// the layout's kind otherwise; null when there is no layout.
const char* KindOf(std::int32_t mediaType, const Layout& layout);

}  // namespace d88plan
