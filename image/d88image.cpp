#include "d88image/d88image.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "image/platform.h"

namespace d88image {

namespace {

constexpr std::size_t kReadBuffer = std::size_t{1} << 16;

// Headers hold unsigned 32-bit fields; the reader keeps signed 32-bit values.
// Spelled out so the wrap-around does not depend on the compiler.
std::int32_t ToInt32(std::uint32_t value) {
    if (value <= static_cast<std::uint32_t>(INT32_MAX)) {
        return static_cast<std::int32_t>(value);
    }
    return -static_cast<std::int32_t>(~value) - 1;
}

}  // namespace

std::uint16_t ReadU16Le(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

std::uint32_t ReadU32Le(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) |
           (static_cast<std::uint32_t>(bytes[3]) << 24);
}

SectorHeader DecodeSectorHeader(const std::uint8_t* bytes) {
    SectorHeader header;
    header.c = bytes[0];
    header.h = bytes[1];
    header.r = bytes[2];
    header.n = bytes[3];
    header.sectorCount = ReadU16Le(bytes + kSectorCountOffset);
    header.density = bytes[kDensityOffset];
    header.deleted = bytes[kDeletedOffset];
    header.status = bytes[kStatusOffset];
    header.dataSize = ReadU16Le(bytes + kDataSizeOffset);
    return header;
}

SectorAddress NextSector(SectorAddress at, std::int32_t firstSector, std::int32_t lastSector) {
    if (at.r != lastSector) {
        ++at.r;
        return at;
    }
    ++at.track;
    if (at.h == 0) {
        at.h = 1;
    } else {
        at.h = 0;
        ++at.c;
    }
    at.r = firstSector;
    return at;
}

D88Image::D88Image()
    : file(nullptr),
      readBuffer(nullptr),
      bufferStart(0),
      bufferLength(0),
      position(0),
      fileAt(-1),
      readFailed(false),
      diskCount(0),
      firstSector(kFirstSector),
      lastSector(kLastSector),
      diskOffsets(),
      diskSize(0),
      diskBase(0),
      trackOffsets(),
      mediaType(-1),
      writeProtect(-1),
      diskName(),
      nameTerminated(true) {}

D88Image::~D88Image() {
    if (file != nullptr) {
        std::fclose(file);
    }
    std::free(readBuffer);
}

bool D88Image::Open(const char* path) {
    // Closing first means a second Open never leaks the earlier stream, and
    // nothing of the earlier image can be read through the new one.
    if (file != nullptr) {
        std::fclose(file);
    }
    file = nullptr;
    bufferLength = 0;
    diskCount = 0;
    ClearSelection();
    if (path == nullptr) {
        return true;
    }

    file = platform::OpenToRead(path);
    if (file == nullptr) {
        errno = platform::OpenError(path, errno);
        return false;
    }
    // The reader buffers the file itself, over an unbuffered stream: a walk
    // goes back to its track's start, and many C libraries (musl, Windows')
    // drop their buffer at every seek, even one that lands inside it. The
    // items' tracks lie near one another, so in one buffer of this size most
    // of those seeks need no read. Without the memory, the stream's own
    // buffer does.
    if (readBuffer == nullptr) {
        readBuffer = static_cast<std::uint8_t*>(std::malloc(kReadBuffer));
    }
    if (readBuffer != nullptr) {
        std::setvbuf(file, nullptr, _IONBF, 0);
    }
    position = 0;
    fileAt = 0;
    readFailed = false;
    // A directory opens for reading on Linux, and would pass for an empty
    // image; so would a device such as /dev/null, or a pipe or a terminal,
    // whose bytes a seek cannot reach.
    const platform::Kind kind = platform::KindOf(file);
    const int refused = kind == platform::Kind::kDirectory ? EISDIR
                        : kind == platform::Kind::kDevice || !platform::Seek(file, 0, SEEK_SET)
                            ? ESPIPE
                            : 0;
    if (refused != 0) {
        std::fclose(file);
        file = nullptr;
        errno = refused;
        return false;
    }

    // Disk sizes are unsigned and may add up past what a signed 32-bit offset
    // holds; the scan stops before a disk that would start there.
    std::int64_t offset = 0;
    diskCount = 0;
    while (diskCount < kMaxDisks && offset <= INT32_MAX) {
        diskOffsets[diskCount] = static_cast<std::int32_t>(offset);
        std::uint8_t header[kDiskHeaderSize];
        if (!ReadAt(offset, header, kDiskHeaderSize)) {
            break;
        }
        offset += ReadU32Le(header + kDiskSizeOffset);
        ++diskCount;
    }
    return true;
}

bool D88Image::SelectDisk(std::int32_t index) {
    if (file == nullptr) {
        return false;
    }
    ClearSelection();
    if (index < 0 || index >= diskCount) {
        return false;
    }

    // The file may have shrunk since Open counted this header.
    std::uint8_t header[kDiskHeaderSize];
    if (!ReadAt(diskOffsets[index], header, kDiskHeaderSize)) {
        return false;
    }
    diskBase = diskOffsets[index];
    for (std::int32_t i = 0; i < kMaxTracks; ++i) {
        trackOffsets[i] = ToInt32(ReadU32Le(header + kTrackTableOffset + 4 * i));
    }
    mediaType = header[kMediaTypeOffset];
    writeProtect = header[kWriteProtectOffset];
    diskSize = ToInt32(ReadU32Le(header + kDiskSizeOffset));
    // A bounded copy: up to the first zero, the rest zero-filled. Byte 16 is
    // never written, so the name stays terminated.
    std::int32_t i = 0;
    for (; i < kDiskNameSize && header[kDiskNameOffset + i] != 0; ++i) {
        diskName[i] = static_cast<char>(header[kDiskNameOffset + i]);
    }
    nameTerminated = i < kDiskNameSize || header[kDiskNameOffset + kDiskNameSize] == 0;
    for (; i < kDiskNameSize; ++i) {
        diskName[i] = '\0';
    }
    return true;
}

// A cleared selection has no size, so every track lookup fails until a disk
// is selected again.
void D88Image::ClearSelection() {
    diskBase = -1;
    diskSize = 0;
    mediaType = -1;
    writeProtect = -1;
    diskName[0] = '\0';
    nameTerminated = true;
}

void D88Image::SetSectorRange(std::int32_t first, std::int32_t last) {
    firstSector = first;
    lastSector = last;
}

SectorAddress D88Image::NextSector(SectorAddress at) const {
    return d88image::NextSector(at, firstSector, lastSector);
}

std::int32_t D88Image::GetDiskCount() const {
    return diskCount;
}

std::int32_t D88Image::GetDiskOffset(std::int32_t index) const {
    return index >= 0 && index < diskCount ? diskOffsets[index] : -1;
}

bool D88Image::ReadDiskHeader(std::int32_t index, std::uint8_t* header) {
    return file != nullptr && index >= 0 && index < diskCount &&
           ReadAt(diskOffsets[index], header, kDiskHeaderSize);
}

const char* D88Image::GetDiskName() const {
    return diskName;
}

bool D88Image::IsNameTerminated() const {
    return nameTerminated;
}

std::int32_t D88Image::GetMediaType() const {
    return mediaType;
}

std::int32_t D88Image::GetWriteProtect() const {
    return writeProtect;
}

std::uint32_t D88Image::GetDiskSize() const {
    return static_cast<std::uint32_t>(diskSize);
}

std::int32_t D88Image::GetTrackOffset(std::int32_t track) const {
    if (track < 0 || track >= kMaxTracks) {
        return 0;
    }
    // An entry with its top bit set would point before the disk: absent too.
    const std::int32_t entry = trackOffsets[track];
    return entry > 0 && entry <= diskSize ? entry : 0;
}

std::size_t D88Image::Read(std::uint8_t* bytes, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const std::int64_t into = position - bufferStart;
        if (into >= 0 && into < static_cast<std::int64_t>(bufferLength)) {
            const std::size_t held = bufferLength - static_cast<std::size_t>(into);
            const std::size_t amount = count - done < held ? count - done : held;
            std::memcpy(bytes + done, readBuffer + into, amount);
            done += amount;
            position += static_cast<std::int64_t>(amount);
            continue;
        }
        // What the buffer cannot hold goes straight to the caller.
        const std::size_t room = readBuffer != nullptr ? kReadBuffer : 0;
        const bool direct = count - done >= room;
        std::uint8_t* const to = direct ? bytes + done : readBuffer;
        const std::size_t wanted = direct ? count - done : room;
        if (fileAt != position && !platform::Seek(file, position, SEEK_SET)) {
            fileAt = -1;
            readFailed = true;
            break;
        }
        fileAt = position;
        const std::size_t got = std::fread(to, 1, wanted, file);
        fileAt += static_cast<std::int64_t>(got);
        if (got < wanted && std::ferror(file) != 0) {
            std::clearerr(file);
            fileAt = -1;
            readFailed = true;
        }
        if (direct) {
            done += got;
            position += static_cast<std::int64_t>(got);
            break;
        }
        bufferStart = position;
        bufferLength = got;
        if (got == 0) {
            break;
        }
    }
    return done;
}

bool D88Image::ReadExactly(std::uint8_t* bytes, std::int32_t count) {
    return count >= 0 &&
           Read(bytes, static_cast<std::size_t>(count)) == static_cast<std::size_t>(count);
}

bool D88Image::ReadAt(std::int64_t offset, std::uint8_t* bytes, std::int32_t count) {
    if (offset < 0) {
        return false;
    }
    position = offset;
    return ReadExactly(bytes, count);
}

bool D88Image::SeekTrack(std::int32_t track) {
    const std::int32_t entry = GetTrackOffset(track);
    if (file == nullptr || entry == 0) {
        return false;
    }
    position = static_cast<std::int64_t>(diskBase) + entry;
    return true;
}

template <typename Visit>
void D88Image::WalkTrack(std::int32_t track, Walk mode, Visit visit) {
    if (!SeekTrack(track)) {
        return;
    }
    for (std::int64_t i = 0;; ++i) {
        std::uint8_t bytes[kSectorHeaderSize];
        if (!ReadExactly(bytes, kSectorHeaderSize)) {
            return;
        }
        const SectorHeader header = DecodeSectorHeader(bytes);
        if (mode == Walk::kRead && header.sectorCount == 0) {
            return;
        }
        const std::int32_t consumed = visit(bytes, header);
        if (consumed < 0 || i == header.sectorCount - 1) {
            return;
        }
        // Past the record's data; past the end of the file, the next header
        // cannot be read and the walk ends there.
        position += header.dataSize - consumed;
    }
}

void D88Image::ReadTrackRun(const SectorAddress& first, std::int32_t count, std::uint8_t* buffer,
                            std::int32_t chunk, std::int32_t room, std::int32_t* got,
                            SectorHeader* headers) {
    for (std::int32_t k = 0; k < count; ++k) {
        got[k] = -1;
    }
    std::int32_t missing = count;
    if (missing <= 0) {
        return;
    }
    // None of the walk depends on the IDs sought, so one walk finds for each
    // ID the record that a walk of its own would find.
    WalkTrack(first.track, Walk::kRead, [&](const std::uint8_t*, const SectorHeader& header) {
        // Arguments outside 0 to 255 match no record; none is reduced to a byte.
        const std::int64_t k = static_cast<std::int64_t>(header.r) - first.r;
        if (header.c != first.c || header.h != first.h || header.n != first.n || k < 0 ||
            k >= count || got[k] >= 0) {
            return 0;
        }
        const std::int32_t at = static_cast<std::int32_t>(k) * chunk;
        const std::int32_t wanted = room - at < chunk ? room - at : chunk;
        const std::int32_t amount = header.dataSize < wanted ? header.dataSize : wanted;
        // A truncated file gives what arrived, never more.
        got[k] = static_cast<std::int32_t>(Read(buffer + at, static_cast<std::size_t>(amount)));
        if (headers != nullptr) {
            headers[k] = header;
        }
        return --missing == 0 ? -1 : got[k];
    });
}

std::int32_t D88Image::ReadSector(std::int32_t track, std::int32_t c, std::int32_t h,
                                  std::int32_t r, std::int32_t n, std::uint8_t* buffer,
                                  std::int32_t maxLength) {
    if (maxLength < 0) {
        return 0;
    }
    std::int32_t got = -1;
    ReadTrackRun({track, c, h, r, n}, 1, buffer, maxLength, maxLength, &got, nullptr);
    return got > 0 ? got : 0;
}

bool D88Image::FindSector(const SectorAddress& at, std::int64_t* dataOffset, SectorHeader* header) {
    // The same walk as a read: the first record with the ID that it reaches.
    std::int64_t offset = static_cast<std::int64_t>(diskBase) + GetTrackOffset(at.track);
    bool found = false;
    WalkTrack(at.track, Walk::kRead, [&](const std::uint8_t*, const SectorHeader& record) {
        offset += kSectorHeaderSize;
        if (record.c == at.c && record.h == at.h && record.r == at.r && record.n == at.n) {
            found = true;
            *dataOffset = offset;
            *header = record;
            return -1;
        }
        offset += record.dataSize;
        return 0;
    });
    return found;
}

std::int32_t D88Image::ReadSectors(std::int32_t track, std::int32_t c, std::int32_t h,
                                   std::int32_t r, std::int32_t n, std::uint8_t* buffer,
                                   std::int32_t length) {
    return ReadSectors(track, c, h, r, n, buffer, length, nullptr, nullptr);
}

std::int32_t D88Image::ReadSectors(std::int32_t track, std::int32_t c, std::int32_t h,
                                   std::int32_t r, std::int32_t n, std::uint8_t* buffer,
                                   std::int32_t length, SectorSeen seen, void* context) {
    if (length <= 0 || n < 0 || n > kMaxSizeCode) {
        return 0;
    }
    const std::int32_t chunk = SectorLength(n);
    std::int32_t total = 0;
    SectorAddress at = {track, c, h, r, n};
    while (total < length) {
        // The sectors that the run still wants of this track, all read in one
        // walk: up to the last sector number, or on and on when R starts past
        // it. R is one byte, so no walk can find more than 256 of them.
        const std::int64_t left = (static_cast<std::int64_t>(length) - total + chunk - 1) / chunk;
        const std::int64_t onTrack = at.r <= lastSector
                                         ? static_cast<std::int64_t>(lastSector) - at.r + 1
                                         : kMaxRecordsPerWalk;
        const std::int32_t count = static_cast<std::int32_t>(
            std::min({left, onTrack, static_cast<std::int64_t>(kMaxRecordsPerWalk)}));
        std::int32_t got[kMaxRecordsPerWalk];
        SectorHeader headers[kMaxRecordsPerWalk];
        ReadTrackRun(at, count, buffer + total, chunk, length - total, got, headers);
        // A sector that was found has C, H, R within 0 to 255 and a track
        // below 164, so stepping past it cannot overflow.
        for (std::int32_t k = 0; k < count; ++k) {
            const std::int32_t wanted = length - total < chunk ? length - total : chunk;
            if (got[k] < wanted) {
                return total;
            }
            if (seen != nullptr) {
                seen(context, total / chunk, headers[k]);
            }
            total += wanted;
            at = NextSector(at);
        }
    }
    return total;
}

std::int32_t D88Image::ReadFileBytes(std::int64_t offset, std::uint8_t* buffer, std::int32_t size) {
    if (file == nullptr || size < 0) {
        errno = file == nullptr ? EBADF : EINVAL;
        return -1;
    }
    if (offset < 0) {
        errno = EINVAL;
        return -1;
    }
    errno = 0;
    readFailed = false;
    position = offset;
    const std::size_t got = Read(buffer, static_cast<std::size_t>(size));
    if (readFailed) {
        readFailed = false;
        errno = errno != 0 ? errno : EIO;
        return -1;
    }
    return static_cast<std::int32_t>(got);
}

std::int32_t D88Image::ListRecords(std::int32_t track, std::uint8_t* buffer, std::int32_t length,
                                   std::int32_t entry) {
    std::int32_t written = 0;
    WalkTrack(track, Walk::kList, [&](const std::uint8_t* bytes, const SectorHeader&) {
        if (length - written < entry) {
            return -1;
        }
        std::memcpy(buffer + written, bytes, static_cast<std::size_t>(entry));
        written += entry;
        return length - written < entry ? -1 : 0;
    });
    return written;
}

std::int32_t D88Image::ReadSectorIds(std::int32_t track, std::uint8_t* buffer,
                                     std::int32_t length) {
    return ListRecords(track, buffer, length, 4);
}

std::int32_t D88Image::ReadSectorHeaders(std::int32_t track, std::uint8_t* buffer,
                                         std::int32_t length) {
    return ListRecords(track, buffer, length, kSectorHeaderSize);
}

}  // namespace d88image
