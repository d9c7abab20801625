// The report as text for people: one printer of the image's description.

#include <cstdint>
#include <cstdio>
#include <string>

#include "info/describe.h"

using d88image::SectorAddress;

namespace {

const char* Plural(long count, const char* one, const char* many) {
    return count == 1 ? one : many;
}

bool HasByteBeyondAscii(const std::string& text) {
    for (const char ch : text) {
        if (static_cast<unsigned char>(ch) >= 0x80) {
            return true;
        }
    }
    return false;
}

// Quoted; the quote and the backslash are escaped too, so the line stays
// unambiguous. With utf8Names, a name that decodes from Shift_JIS keeps its
// decoded characters past ASCII.
void PrintName(std::FILE* out, const DiskInfo& disk, bool utf8Names) {
    const bool decoded = utf8Names && disk.nameDecodes && HasByteBeyondAscii(disk.name);
    std::fputc('"', out);
    for (const char ch : decoded ? disk.nameText : disk.name) {
        const unsigned char value = static_cast<unsigned char>(ch);
        if ((value >= 0x20 && value <= 0x7E && value != '"' && value != '\\') ||
            (decoded && value >= 0x80)) {
            std::fputc(value, out);
        } else {
            std::fprintf(out, "\\x%02X", static_cast<unsigned>(value));
        }
    }
    std::fputc('"', out);
}

// The controller's status byte, in words.
void PrintStatus(std::FILE* out, std::uint8_t status) {
    switch (status) {
        case 0x10: std::fputs("deleted data", out); break;
        case 0xA0: std::fputs("ID CRC error", out); break;
        case 0xB0: std::fputs("data CRC error", out); break;
        case 0xE0: std::fputs("no address mark", out); break;
        case 0xF0: std::fputs("no data mark", out); break;
        default: std::fprintf(out, "status 0x%02X", static_cast<unsigned>(status)); break;
    }
}

// Writes "(" before a record's first part and `between` before each later
// one, and ")" once the record is done, if it had any.
class Parts {
public:
    explicit Parts(std::FILE* out) : out(out) {}
    void Next(const char* between) { std::fputs(count++ == 0 ? "(" : between, out); }
    void Close() {
        if (count > 0) {
            std::fputc(')', out);
        }
    }

private:
    std::FILE* out;
    int count = 0;
};

// A byte that is 0 on a plain record: its word for the usual value, any
// other value as it stands.
void PrintFlag(std::FILE* out, Parts& parts, std::uint8_t value, std::uint8_t usual,
               const char* word, const char* field) {
    if (value == 0) {
        return;
    }
    parts.Next(", ");
    if (value == usual) {
        std::fputs(word, out);
    } else {
        std::fprintf(out, "%s 0x%02X", field, static_cast<unsigned>(value));
    }
}

// The record's R, then in parentheses its own C, H and N where they are not
// the track's, and its marks after commas.
void PrintRecord(std::FILE* out, const TrackInfo& track, const RecordInfo& record) {
    std::fprintf(out, " %d", record.r);
    Parts parts(out);
    if (record.foreignId) {
        parts.Next(" ");
        std::fprintf(out, "C %d H %d", record.c, record.h);
    }
    if (!track.sizeCodesAgree) {
        parts.Next(" ");
        std::fprintf(out, "N %d", record.n);
    }
    if (record.oddSize) {
        parts.Next(", ");
        std::fprintf(out, "%u bytes", static_cast<unsigned>(record.dataSize));
    }
    if (record.status != 0) {
        parts.Next(", ");
        PrintStatus(out, record.status);
    }
    PrintFlag(out, parts, record.deleted, 0x10, "deleted", "deleted mark");
    PrintFlag(out, parts, record.density, 0x40, "FM", "density");
    if (record.repeated) {
        parts.Next(", ");
        std::fputs("repeated", out);
    }
    parts.Close();
}

// C and H are given once when every record agrees with the track index, N
// once when all agree. A sector count that disagrees with the records
// listed follows the number of records.
void PrintTrack(std::FILE* out, const TrackInfo& track) {
    const int count = static_cast<int>(track.records.size());
    std::fprintf(out, "  track %3d: %s%d %s", static_cast<int>(track.index),
                 track.cutOff ? "over " : "", count, Plural(count, "record", "records"));
    if (track.countsDisagree) {
        if (track.lowestCount == track.highestCount) {
            std::fprintf(out, " (sector count %u)", static_cast<unsigned>(track.lowestCount));
        } else {
            std::fprintf(out, " (sector counts %u to %u)", static_cast<unsigned>(track.lowestCount),
                         static_cast<unsigned>(track.highestCount));
        }
    }
    if (track.idsAgree) {
        std::fprintf(out, ", C %d H %d", static_cast<int>(track.index / 2),
                     static_cast<int>(track.index % 2));
    }
    if (track.sizeCodesAgree) {
        std::fprintf(out, ", N %d", track.records.front().n);
    }
    std::fputs(", R", out);
    for (const RecordInfo& record : track.records) {
        PrintRecord(out, track, record);
    }
    std::fputs(track.cutOff ? " ...\n" : "\n", out);
}

void PrintDiskSize(std::FILE* out, const DiskInfo& disk) {
    const unsigned long size = disk.sizeField;
    const long long bytes = disk.sizeNoteBytes;
    switch (disk.sizeNote) {
        case SizeNote::kNone: break;
        case SizeNote::kBelowHeader:
            std::fprintf(out, ", size field %lu bytes, less than its header", size);
            break;
        case SizeNote::kPastFile:
            std::fprintf(out, ", size field %lu bytes, %lld to the end of the file", size, bytes);
            break;
        case SizeNote::kTrailing:
            std::fprintf(out, ", size field %lu bytes, then %lld bytes that make no disk", size,
                         bytes);
            break;
    }
}

void PrintDisk(std::FILE* out, const DiskInfo& disk, const TextOptions& options) {
    std::fprintf(out, "disk %d: ", static_cast<int>(disk.index));
    if (!disk.readable) {
        std::fputs("its header can no longer be read\n", out);
        return;
    }
    std::fputs("name ", out);
    PrintName(out, disk, options.utf8Names);
    std::fprintf(out, ", media 0x%02X", static_cast<unsigned>(disk.mediaType));
    if (disk.mediaName != nullptr) {
        std::fprintf(out, " (%s)", disk.mediaName);
    }
    if (disk.writeProtect != 0) {
        std::fprintf(out, ", write-protected (0x%02X)", static_cast<unsigned>(disk.writeProtect));
    }
    PrintDiskSize(out, disk);
    std::fputc('\n', out);
    for (const TrackInfo& track : disk.tracks) {
        PrintTrack(out, track);
    }
}

void PrintAddress(std::FILE* out, const SectorAddress& at) {
    std::fprintf(out, "track %d C %d H %d R %d", static_cast<int>(at.track), static_cast<int>(at.c),
                 static_cast<int>(at.h), static_cast<int>(at.r));
}

// What d88cut does with the item, and the first and the last sector it reads.
void PrintItem(std::FILE* out, const ItemInfo& info) {
    const ItemOutcome& outcome = info.outcome;
    std::fprintf(out, "  %-5s %5d bytes", info.item.name, static_cast<int>(info.item.length));
    if (outcome.reason == UnreadReason::kCannotHold) {
        std::fputs(": skipped; not an item d88cut can hold\n", out);
        return;
    }
    std::fputs(", ", out);
    PrintAddress(out, outcome.first);
    std::fputs(" to ", out);
    PrintAddress(out, outcome.last);
    std::fputs(": ", out);
    switch (outcome.result) {
        case ItemResult::kWhole: std::fputs("cut whole\n", out); return;
        case ItemResult::kSkipped: std::fputs("skipped", out); break;
        case ItemResult::kShort:
            std::fprintf(out, "cut short, %d of %d bytes read, the rest zeros",
                         static_cast<int>(outcome.kept), static_cast<int>(info.item.length));
            break;
    }
    if (outcome.reason == UnreadReason::kNoDisk) {
        std::fputs("; there is no disk 0\n", out);
        return;
    }
    std::fputs("; ", out);
    PrintAddress(out, outcome.unread);
    std::fprintf(out, " N %d ", static_cast<int>(outcome.unread.n));
    if (outcome.reason == UnreadReason::kNotFound) {
        std::fputs("not found\n", out);
    } else {
        std::fprintf(out, "holds only %d of %d bytes\n", static_cast<int>(outcome.held),
                     static_cast<int>(outcome.needed));
    }
}

}  // namespace

void PrintText(const ImageInfo& info, const TextOptions& options, std::FILE* out) {
    std::fprintf(out, "%d %s\n", static_cast<int>(info.diskCount),
                 Plural(info.diskCount, "disk", "disks"));
    if (info.verdict != nullptr) {
        std::fprintf(out, "disk 0 does not look like a D88 image: %s\n", info.verdict);
    }
    for (const DiskInfo& disk : info.disks) {
        PrintDisk(out, disk, options);
    }
    std::fputs("what d88cut would write from disk 0:\n", out);
    for (const ItemInfo& item : info.items) {
        PrintItem(out, item);
    }
}
