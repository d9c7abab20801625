#pragma once
// Read-only access to D88 floppy-disk image files, sector by sector.
//
// What this reader looks at (all integers little-endian):
//
//   Disk header, 0x2B0 bytes, at the start of every disk
//     0x000  17   disk name: up to 16 bytes, then zeros (some tools fill all 17)
//     0x01A   1   write protect (0x10 = protected; shown, never acted on)
//     0x01B   1   media type (kept, never interpreted)
//     0x01C   4   disk size: from this disk's start to the next disk's
//     0x020 656   164 track offsets, relative to the disk; 0 = absent
//
//   Sector record: a 0x10-byte header, then the data at once
//     0x0     4   ID: C, H, R, N (sector length = 128 << N)
//     0x4     2   number of sector records in the track
//     0x6     1   density (0x40 = single, FM; shown, never acted on)
//     0x7     1   deleted-data mark (0x10 = deleted; shown)
//     0x8     1   status from the controller (0 = read cleanly; shown)
//     0xE     2   number of data bytes that follow the header
//
// Disks lie end to end; a track is a run of sector records. The fields
// marked "shown" are for inspecting an image: the reads ignore them.

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace d88image {

constexpr std::int32_t kMaxDisks = 64;
constexpr std::int32_t kMaxTracks = 164;

// The name's bytes that the reader keeps; byte 16 of the field is its terminator.
constexpr std::int32_t kDiskNameSize = 16;
constexpr std::int32_t kDiskNameOffset = 0x00;
constexpr std::int32_t kWriteProtectOffset = 0x1A;
constexpr std::int32_t kMediaTypeOffset = 0x1B;
constexpr std::int32_t kDiskSizeOffset = 0x1C;
constexpr std::int32_t kTrackTableOffset = 0x20;
constexpr std::int32_t kDiskHeaderSize = kTrackTableOffset + 4 * kMaxTracks;  // 0x2B0

// Values of the fields that an inspector words.
constexpr std::uint8_t kWriteProtected = 0x10;
constexpr std::uint8_t kMedia2D = 0x00;
constexpr std::uint8_t kMedia2DD = 0x10;
constexpr std::uint8_t kMedia2HD = 0x20;
constexpr std::uint8_t kMedia1D = 0x30;
constexpr std::uint8_t kMedia1DD = 0x40;

constexpr std::int32_t kSectorCountOffset = 0x04;
constexpr std::int32_t kDensityOffset = 0x06;
constexpr std::int32_t kDeletedOffset = 0x07;
constexpr std::int32_t kStatusOffset = 0x08;
constexpr std::int32_t kDataSizeOffset = 0x0E;
constexpr std::int32_t kSectorHeaderSize = 0x10;

constexpr std::uint8_t kSingleDensity = 0x40;  // density: FM
constexpr std::uint8_t kDeletedData = 0x10;    // deleted-data mark
// Status bytes from the controller: 0 read cleanly, the rest as named.
constexpr std::uint8_t kStatusDeletedData = 0x10;
constexpr std::uint8_t kStatusIdCrcError = 0xA0;
constexpr std::uint8_t kStatusDataCrcError = 0xB0;
constexpr std::uint8_t kStatusNoAddressMark = 0xE0;
constexpr std::uint8_t kStatusNoDataMark = 0xF0;

// The sector numbers (R) that begin and end every track in ReadSectors
// until SetSectorRange says otherwise.
constexpr std::int32_t kFirstSector = 1;
constexpr std::int32_t kLastSector = 16;

// Largest size code N whose sector length, 128 << N, fits a signed 32-bit count.
constexpr std::int32_t kMaxSizeCode = 23;

// The sector length that size code n (0 to kMaxSizeCode) stands for.
constexpr std::int32_t SectorLength(std::int32_t n) {
    return 128 << n;
}

// R is one byte, so a walk that looks for one record of each ID of a track
// finds at most this many.
constexpr std::int32_t kMaxRecordsPerWalk = 256;

// An ID's four bytes as one number, C highest: equal IDs give equal numbers,
// and numbers sort as the IDs do.
constexpr std::uint32_t PackId(std::uint8_t c, std::uint8_t h, std::uint8_t r, std::uint8_t n) {
    return static_cast<std::uint32_t>(c) << 24 | static_cast<std::uint32_t>(h) << 16 |
           static_cast<std::uint32_t>(r) << 8 | n;
}

// Little-endian values assembled from single bytes, whatever the host's order.
std::uint16_t ReadU16Le(const std::uint8_t* bytes);
std::uint32_t ReadU32Le(const std::uint8_t* bytes);

// A sector record's header, field by field.
struct SectorHeader {
    std::uint8_t c;
    std::uint8_t h;
    std::uint8_t r;
    std::uint8_t n;
    std::uint16_t sectorCount;
    std::uint8_t density;
    std::uint8_t deleted;
    std::uint8_t status;
    std::uint16_t dataSize;
};

// The kSectorHeaderSize bytes of a header, as fields.
SectorHeader DecodeSectorHeader(const std::uint8_t* bytes);

// A sector's place: the track index and the ID that the record must carry.
struct SectorAddress {
    std::int32_t track;
    std::int32_t c;
    std::int32_t h;
    std::int32_t r;
    std::int32_t n;
};

// The sector that follows `at` in a run over tracks numbered from
// `firstSector` to `lastSector`: R + 1, or after the last sector number the
// first one on the next track, which is the other side of the cylinder or
// side 0 of the next one. C and R grow without wrapping.
SectorAddress NextSector(SectorAddress at, std::int32_t firstSector, std::int32_t lastSector);

class D88Image {
public:
    D88Image();
    ~D88Image();
    D88Image(const D88Image&) = delete;
    D88Image& operator=(const D88Image&) = delete;

    // With a path (UTF-8 on Windows): opens the file read-only, closing any
    // file open before, and counts the complete disk headers in it (true even
    // when there are none). False, with errno saying why, when the file
    // cannot be opened, is a directory (EISDIR), or is not a saved file but a
    // pipe, a terminal or another device, such as /dev/null or NUL (ESPIPE).
    // With nullptr: closes the image; always true. Either way, and also when
    // it fails, no disk is selected afterwards.
    bool Open(const char* path);

    // False, and the selection cleared, for an index outside the disks that
    // Open counted or a header that can no longer be read; false and nothing
    // changed when no file is open.
    bool SelectDisk(std::int32_t index);

    // Sector numbers (R) that begin and end every track in ReadSectors.
    void SetSectorRange(std::int32_t first, std::int32_t last);

    // The sector that follows `at` in a run of ReadSectors: NextSector with
    // this image's sector range.
    SectorAddress NextSector(SectorAddress at) const;

    std::int32_t GetDiskCount() const;
    // Where disk `index` starts in the file; -1 for an index that Open did
    // not count.
    std::int32_t GetDiskOffset(std::int32_t index) const;
    // Copies the kDiskHeaderSize raw bytes of disk `index`'s header, for
    // inspecting the fields the reader does not use. False for an index that
    // Open did not count or a header that can no longer be read. The
    // selection does not change.
    bool ReadDiskHeader(std::int32_t index, std::uint8_t* header);
    // Empty when no disk is selected; changes with the next SelectDisk.
    const char* GetDiskName() const;
    // False when none of the 17 bytes of the selected disk's name field is
    // zero, as some tools write it; the name is then cut at 16 bytes.
    bool IsNameTerminated() const;
    // -1 when no disk is selected.
    std::int32_t GetMediaType() const;
    // The selected disk's write-protect byte; -1 when no disk is selected.
    std::int32_t GetWriteProtect() const;
    // The selected disk's disk-size field as stored; 0 when no disk is selected.
    std::uint32_t GetDiskSize() const;
    // Where the track's first record starts, relative to the selected disk:
    // its track-table entry when the reads take the track as present, which
    // is above 0 and not past the disk size; 0 otherwise.
    std::int32_t GetTrackOffset(std::int32_t track) const;

    // Copies the data of the first record in the track that carries this ID,
    // at most maxLength bytes. Returns the bytes copied; 0 when the sector is
    // missing.
    std::int32_t ReadSector(std::int32_t track, std::int32_t c, std::int32_t h, std::int32_t r,
                            std::int32_t n, std::uint8_t* buffer, std::int32_t maxLength);
    // Where the record that ReadSector reads for this ID stands in the file:
    // the offset of its data from the start of the file, and its header.
    // False, with nothing set, when ReadSector would find no record.
    bool FindSector(const SectorAddress& at, std::int64_t* dataOffset, SectorHeader* header);
    // Reads length bytes from consecutive sectors of SectorLength(n) bytes, moving on
    // to the next track (and side) after the last sector number. Returns the
    // bytes of whole chunks read before the first missing or short sector.
    std::int32_t ReadSectors(std::int32_t track, std::int32_t c, std::int32_t h, std::int32_t r,
                             std::int32_t n, std::uint8_t* buffer, std::int32_t length);
    // The same, calling seen(context, index, header) for each sector the run
    // takes, in run order from index 0, with its record's header: a reader
    // of the run learns the records' marks without a walk of its own.
    using SectorSeen = void (*)(void* context, std::int32_t index, const SectorHeader& header);
    std::int32_t ReadSectors(std::int32_t track, std::int32_t c, std::int32_t h, std::int32_t r,
                             std::int32_t n, std::uint8_t* buffer, std::int32_t length,
                             SectorSeen seen, void* context);
    // Copies the file's bytes from `offset` on, as many as fit `size`, for a
    // program that copies the image. Returns how many were copied, fewer
    // only at the end of the file; -1, with errno, when no file is open or
    // the file cannot be read there.
    std::int32_t ReadFileBytes(std::int64_t offset, std::uint8_t* buffer, std::int32_t size);
    // Lists the track's records as 4-byte C, H, R, N entries, as many as fit.
    // Returns the bytes written.
    std::int32_t ReadSectorIds(std::int32_t track, std::uint8_t* buffer, std::int32_t length);
    // The same walk as ReadSectorIds, each record listed with all of its
    // kSectorHeaderSize header bytes. Returns the bytes written, a multiple
    // of kSectorHeaderSize.
    std::int32_t ReadSectorHeaders(std::int32_t track, std::uint8_t* buffer, std::int32_t length);

private:
    // How a walk over a track's records treats a record whose sector count
    // is 0: a read takes it as the end of the track, a listing lists it and
    // goes on.
    enum class Walk { kRead, kList };

    void ClearSelection();
    bool SeekTrack(std::int32_t track);
    // Calls visit(header) for each record of the track, in stored order,
    // with the file just past that header. visit returns how many of the
    // record's data bytes it has read, or -1 to end the walk. Each record's
    // own count says where the walk ends; the end of the file ends it at the
    // latest, since every record moves on by a header.
    template <typename Visit>
    void WalkTrack(std::int32_t track, Walk mode, Visit visit);
    // Lists the records of a track as ReadSectorIds does, `entry` bytes of
    // each header at a time.
    std::int32_t ListRecords(std::int32_t track, std::uint8_t* buffer, std::int32_t length,
                             std::int32_t entry);
    // One walk of a track from its first record that finds the first record
    // of each ID from `first` to R + count - 1 (C, H, N as in `first`). Sector
    // k's data goes to buffer + k * chunk, at most chunk bytes and never past
    // `room`; got[k] is the number of bytes copied, or -1 when not found.
    // With `headers`, headers[k] is the header of the record found for k.
    void ReadTrackRun(const SectorAddress& first, std::int32_t count, std::uint8_t* buffer,
                      std::int32_t chunk, std::int32_t room, std::int32_t* got,
                      SectorHeader* headers);
    // Reads at `position` and moves it on; returns how many bytes arrived,
    // fewer at the end of the file or when the file cannot be read
    // (readFailed is then set).
    std::size_t Read(std::uint8_t* bytes, std::size_t count);
    bool ReadExactly(std::uint8_t* bytes, std::int32_t count);
    bool ReadAt(std::int64_t offset, std::uint8_t* bytes, std::int32_t count);

    std::FILE* file;
    // The reader's own buffer, from malloc, kept from one file to the next:
    // it holds bufferLength bytes of the file from bufferStart on.
    std::uint8_t* readBuffer;
    std::int64_t bufferStart;
    std::size_t bufferLength;
    // Where the next read starts, and where the stream itself stands (-1
    // when not known), so that a read where the last one ended needs no seek.
    std::int64_t position;
    std::int64_t fileAt;
    bool readFailed;
    std::int32_t diskCount;
    std::int32_t firstSector;
    std::int32_t lastSector;
    std::int32_t diskOffsets[kMaxDisks];
    std::int32_t diskSize;
    std::int32_t diskBase;
    std::int32_t trackOffsets[kMaxTracks];
    std::int32_t mediaType;
    std::int32_t writeProtect;
    char diskName[kDiskNameSize + 1];
    bool nameTerminated;
};

}  // namespace d88image
