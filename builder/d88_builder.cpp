/*
 * Turns Disk descriptions into D88 bytes and supplies ready-made disks and damaged images built
 * from them. BuildDisk writes the name, protect and media bytes, the size field and a track table,
 * then each track's records in index order. TrackSize and TrackOffset compute the values that
 * table and size field hold, and any count, data size, offset or disk size set in the description
 * replaces the computed one. The fixtures start from StandardTrack, Standard2D or PlanDisk, then
 * change the description or cut and pad the built bytes. PlanTracks asks the plan which tracks its
 * items read, so PlanDisk and HostileImage follow the plan.
 */
#include "builder/d88_builder.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "d88image/d88image.h"
#include "plan/plan.h"

namespace d88builder {

using namespace d88image;
using d88plan::kSectorsPerTrack;

// Low byte first: 0x1234 goes out as 0x34 then 0x12.
void PutU16Le(Bytes& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Shifts of 0, 8, 16 and 24 put the low byte first, so 0x00012345 is written 45 23 01 00.
void PutU32Le(Bytes& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// Each of c, h, r and n keeps only its low eight bits, so 256 becomes 0; count and dataSize stay
// unset for PutTrack to fill in.
Sector Record(int c, int h, int r, int n, Bytes data) {
    Sector sector;
    sector.c = static_cast<std::uint8_t>(c);
    sector.h = static_cast<std::uint8_t>(h);
    sector.r = static_cast<std::uint8_t>(r);
    sector.n = static_cast<std::uint8_t>(n);
    sector.data = std::move(data);
    return sector;
}

// The sector is taken by value, so the caller's record is left unchanged.
Sector WithCount(Sector sector, std::uint16_t count) {
    sector.count = count;
    return sector;
}

namespace {

// Each record's header plus the data it actually holds; a dataSize override changes only the field
// PutTrack writes, not the bytes counted here.
std::size_t TrackSize(const Track& track) {
    std::size_t size = 0;
    for (const Sector& sector : track) {
        size += kSectorHeaderSize + sector.data.size();
    }
    return size;
}

// Each record is c, h, r, n, the two-byte count, the density, deleted and status bytes, five zero
// bytes and the two-byte data size, then the data. An unset count becomes the number of records in
// this track, so a track of 16 records writes 16 in every one of them.
void PutTrack(Bytes& out, const Track& track) {
    for (const Sector& sector : track) {
        out.push_back(sector.c);
        out.push_back(sector.h);
        out.push_back(sector.r);
        out.push_back(sector.n);
        PutU16Le(out, sector.count.value_or(static_cast<std::uint16_t>(track.size())));
        out.insert(out.end(), {sector.density, sector.deleted, sector.status});
        out.insert(out.end(), 5, 0);
        PutU16Le(out, sector.dataSize.value_or(static_cast<std::uint16_t>(sector.data.size())));
        out.insert(out.end(), sector.data.begin(), sector.data.end());
    }
}

}  // namespace

// std::map walks its keys in ascending order, so the offset is the header plus the sizes of every
// present track with a lower index: in Standard2D, track 2 starts two track sizes after the
// header. Gives 0 for a track not in the map, and never looks at trackOffsets.
std::size_t TrackOffset(const Disk& disk, int track) {
    std::size_t offset = kDiskHeaderSize;
    for (const auto& [index, records] : disk.tracks) {
        if (index == track) {
            return offset;
        }
        offset += TrackSize(records);
    }
    return 0;
}

Bytes BuildDisk(const Disk& disk) {
    Bytes out;
    // A shorter name is padded with zeros; a longer one is cut at kDiskNameSize bytes.
    for (std::size_t i = 0; i < static_cast<std::size_t>(kDiskNameSize); ++i) {
        out.push_back(i < disk.name.size() ? static_cast<std::uint8_t>(disk.name[i]) : 0);
    }
    // The bytes between the name and the write-protect byte stay zero.
    out.resize(kWriteProtectOffset);
    out.push_back(disk.writeProtect);
    out.push_back(disk.mediaType);

    // The default size field is the header plus every track's TrackSize.
    std::size_t size = kDiskHeaderSize;
    for (const auto& entry : disk.tracks) {
        size += TrackSize(entry.second);
    }
    PutU32Le(out, disk.diskSize.value_or(static_cast<std::uint32_t>(size)));

    // Each table slot gets the computed offset of a present track or 0 for an absent one, and a
    // trackOffsets entry replaces either; the records themselves are laid out the same way in
    // every case.
    for (int track = 0; track < kMaxTracks; ++track) {
        std::uint32_t offset = 0;
        if (disk.tracks.count(track) != 0) {
            offset = static_cast<std::uint32_t>(TrackOffset(disk, track));
        }
        auto given = disk.trackOffsets.find(track);
        PutU32Le(out, given != disk.trackOffsets.end() ? given->second : offset);
    }
    for (const auto& entry : disk.tracks) {
        PutTrack(out, entry.second);
    }
    return out;
}

// No padding: each disk starts where the previous one's bytes end, whatever its size field claims.
Bytes BuildImage(const std::vector<Disk>& disks) {
    Bytes out;
    for (const Disk& disk : disks) {
        Bytes bytes = BuildDisk(disk);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

bool SaveFile(const std::string& path, const Bytes& bytes) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        return false;
    }
    // An empty vector's data() may be null, which fwrite must not be given.
    const bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // A failed close can lose buffered bytes, so it fails the save even when fwrite took all of
    // them.
    return std::fclose(out) == 0 && written;
}

// For track 2, R 5 the label is "T002 R05|". The seed mixes track and r, and the label then
// overwrites the first bytes; a size shorter than the label keeps only its start.
Bytes SectorData(int track, int r, std::size_t size) {
    char label[32];
    std::snprintf(label, sizeof label, "T%03d R%02d|", track, r);
    Bytes data(size);
    std::uint32_t state = static_cast<std::uint32_t>(track * 7919 + r * 104729 + 1);
    for (std::size_t i = 0; i < size; ++i) {
        // A linear congruential step; bits 16 to 23 of the state become the byte.
        state = state * 1103515245u + 12345u;
        data[i] = static_cast<std::uint8_t>(state >> 16);
    }
    for (std::size_t i = 0; i < size && label[i] != '\0'; ++i) {
        data[i] = static_cast<std::uint8_t>(label[i]);
    }
    return data;
}

// A non-empty order is indexed without a check, so it must hold at least kSectorsPerTrack entries.
// Track 5 gives C 2, H 1.
Track StandardTrack(int track, const std::vector<int>& order) {
    Track records;
    for (int i = 0; i < kSectorsPerTrack; ++i) {
        const int r = order.empty() ? kFirstSector + i : order[static_cast<std::size_t>(i)];
        records.push_back(Record(track / 2, track % 2, r, 1, SectorData(track, r)));
    }
    return records;
}

// i * 3 is reduced modulo kSectorsPerTrack before kFirstSector is added: with 16 sectors from 1
// the order runs 1, 4, 7, 10, 13, 16, 3, and so on, and as 3 shares no factor with 16 each number
// appears once.
std::vector<int> SkewedOrder() {
    std::vector<int> order;
    for (int i = 0; i < kSectorsPerTrack; ++i) {
        order.push_back(kFirstSector + i * 3 % kSectorsPerTrack);
    }
    return order;
}

// SkewedOrder is rebuilt for each of the 80 tracks; C runs 0 to 39.
Disk Standard2D(bool skewed) {
    Disk disk;
    disk.name = "STANDARD 2D";
    for (int track = 0; track < 80; ++track) {
        disk.tracks[track] = StandardTrack(track, skewed ? SkewedOrder() : std::vector<int>{});
    }
    return disk;
}

// Only the first record with that R is erased; a later one with the same number stays.
bool RemoveSector(Disk& disk, int track, int r) {
    const auto found = disk.tracks.find(track);
    if (found == disk.tracks.end()) {
        return false;
    }
    Track& records = found->second;
    for (auto it = records.begin(); it != records.end(); ++it) {
        if (it->r == r) {
            records.erase(it);
            return true;
        }
    }
    return false;
}

// The pointer is into the track's vector and goes stale once that track gains or loses records.
Sector* FindSector(Disk& disk, int track, int r) {
    const auto found = disk.tracks.find(track);
    if (found == disk.tracks.end()) {
        return nullptr;
    }
    for (Sector& sector : found->second) {
        if (sector.r == r) {
            return &sector;
        }
    }
    return nullptr;
}

// The set drops tracks that several items share and yields them in ascending order.
std::vector<int> PlanTracks() {
    std::set<int> tracks;
    const d88plan::Plan plan = d88plan::MakePlan();
    for (std::int32_t i = 0; i < plan.count; ++i) {
        for (const SectorAddress& at : d88plan::ItemSectorList(plan.items[i])) {
            tracks.insert(at.track);
        }
    }
    return std::vector<int>(tracks.begin(), tracks.end());
}

Disk PlanDisk() {
    Disk disk;
    disk.name = "PLAN";
    for (int track : PlanTracks()) {
        disk.tracks[track] = StandardTrack(track, SkewedOrder());
    }
    return disk;
}

// With kEndlessWalkFound, every plan track's standard sectors are gathered into one track that
// follows the run, each claiming a count of 1. The run fills what is left of `size` after the
// header and that tail, one record per kSectorHeaderSize bytes, and holds at least one record, so
// a tiny size gives an image larger than asked.
Bytes HostileImage(std::size_t size, Hostile kind) {
    Track found;
    if (kind == Hostile::kEndlessWalkFound) {
        for (int track : PlanTracks()) {
            for (Sector& sector : StandardTrack(track)) {
                sector.count = 1;
                found.push_back(sector);
            }
        }
    }
    const std::size_t tail = TrackSize(found);
    const std::size_t room = size > kDiskHeaderSize + tail ? size - kDiskHeaderSize - tail : 0;
    const std::size_t records = std::max<std::size_t>(room / kSectorHeaderSize, 1);

    Disk disk;
    disk.name = "HOSTILE";
    disk.diskSize =
        static_cast<std::uint32_t>(kDiskHeaderSize + records * kSectorHeaderSize + tail);
    // Every plan track's table entry points at the start of the run, right after the header; the
    // tracks map is empty, so BuildDisk writes only the header and table, and every other entry is
    // 0.
    for (int track : PlanTracks()) {
        disk.trackOffsets[track] = kDiskHeaderSize;
    }
    Bytes out = BuildDisk(disk);
    out.reserve(*disk.diskSize);
    for (std::size_t i = 0; i < records; ++i) {
        // An ID that no read asks for: C 255, H 255, R 0, N 0.
        const std::uint16_t count = kind == Hostile::kMaxCount ? 0xFFFF : (i == 0 ? 2 : 1);
        out.insert(out.end(), {0xFF, 0xFF, 0x00, 0x00});
        PutU16Le(out, count);
        // Density, deleted, status, five reserved bytes and a data size of 0, so no record in the
        // run holds data.
        out.insert(out.end(), 10, 0);
    }
    // The tail's count of 1 is written as set, not as the number of records in the tail.
    PutTrack(out, found);
    return out;
}

// 154 track slots give C 0 to 76 on two sides, each sector N 3 with 1024 bytes of data.
Bytes TwoHdUnder2dMedia() {
    Disk disk;
    disk.mediaType = 0x00;
    for (int track = 0; track < 154; ++track) {
        for (int r = 1; r <= 8; ++r) {
            disk.tracks[track].push_back(
                Record(track / 2, track % 2, r, 3, SectorData(track, r, 1024)));
        }
    }
    return BuildDisk(disk);
}

// Track 0 starts right after the header and every other slot is 0.
Bytes OnlyTrackZero() {
    Disk disk;
    disk.tracks[0] = StandardTrack(0);
    return BuildDisk(disk);
}

Bytes BlankTrackSlots() {
    Disk disk = Standard2D();
    // The second build changes only table entries and the size field, not the length, so the
    // resize appends exactly 4 * 6250 zero bytes; slot 2 points at end + 12500.
    const std::uint32_t end = static_cast<std::uint32_t>(BuildDisk(disk).size());
    constexpr std::uint32_t kBlank = 6250;
    for (int slot = 0; slot < 4; ++slot) {
        disk.trackOffsets[80 + slot] = end + kBlank * static_cast<std::uint32_t>(slot);
    }
    disk.diskSize = end + 4 * kBlank;
    Bytes bytes = BuildDisk(disk);
    bytes.resize(end + 4 * kBlank, 0);
    return bytes;
}

// Inserting at the front three times leaves R 0xF2, 0xF1, 0xF0 ahead of the track's own sectors,
// and every unset count becomes the longer track's record count.
Bytes DatalessRecordsFirst() {
    Disk disk = PlanDisk();
    for (auto& [index, track] : disk.tracks) {
        for (int k = 0; k < 3; ++k) {
            track.insert(track.begin(), Record(index / 2, index % 2, 0xF0 + k, 1));
        }
    }
    return BuildDisk(disk);
}

// C runs 0 to 39 with H always 0, and the odd track slots stay 0.
Bytes SingleSidedAtEvenIndices() {
    Disk disk;
    for (int track = 0; track < 80; track += 2) {
        disk.tracks[track] = StandardTrack(track);
    }
    return BuildDisk(disk);
}

// The size field and track table still describe the whole disk; only the bytes stop 100 bytes
// after track 2's first record begins.
Bytes CutOffInsideTrack2() {
    const Disk disk = Standard2D();
    Bytes bytes = BuildDisk(disk);
    bytes.resize(TrackOffset(disk, 2) + 100);
    return bytes;
}

// Sixteen letters fill the name; byte 16, just past them, is set to a letter so that no zero
// follows the name.
Bytes NameWithoutTerminator() {
    Disk disk = PlanDisk();
    disk.name = "ABCDEFGHIJKLMNOP";
    Bytes bytes = BuildDisk(disk);
    bytes[16] = 'Q';
    return bytes;
}

}  // namespace d88builder
