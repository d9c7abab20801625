// The report as text for people: one printer of the image's description.

#include <cstdint>
#include <cstdio>
#include <string>

#include "info/describe.h"

namespace d88info {

using d88image::SectorAddress;
using d88plan::ItemOutcome;
using d88plan::ItemResult;
using d88plan::UnreadReason;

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
void PrintName(TextOut& out, const DiskInfo& disk, bool utf8Names) {
    const bool decoded = utf8Names && disk.nameDecodes && HasByteBeyondAscii(disk.name);
    out.Put('"');
    for (const char ch : decoded ? disk.nameText : disk.name) {
        const unsigned char value = static_cast<unsigned char>(ch);
        if ((value >= 0x20 && value <= 0x7E && value != '"' && value != '\\') ||
            (decoded && value >= 0x80)) {
            out.Put(ch);
        } else {
            out.Printf("\\x%02X", static_cast<unsigned>(value));
        }
    }
    out.Put('"');
}

// The controller's status byte, in words.
void PrintStatus(TextOut& out, std::uint8_t status) {
    switch (status) {
        case d88image::kStatusDeletedData: out.Put("deleted data"); break;
        case d88image::kStatusIdCrcError: out.Put("ID CRC error"); break;
        case d88image::kStatusDataCrcError: out.Put("data CRC error"); break;
        case d88image::kStatusNoAddressMark: out.Put("no address mark"); break;
        case d88image::kStatusNoDataMark: out.Put("no data mark"); break;
        default: out.Printf("status 0x%02X", static_cast<unsigned>(status)); break;
    }
}

// Writes "(" before a record's first part and `between` before each later
// one, and ")" once the record is done, if it had any.
class Parts {
public:
    explicit Parts(TextOut& to) : out(to) {}
    void Next(const char* between) { out.Put(count++ == 0 ? "(" : between); }
    void Close() {
        if (count > 0) {
            out.Put(')');
        }
    }

private:
    TextOut& out;
    int count = 0;
};

// A byte that is 0 on a plain record: its word for the usual value, any
// other value as it stands.
void PrintFlag(TextOut& out, Parts& parts, std::uint8_t value, std::uint8_t usual, const char* word,
               const char* field) {
    if (value == 0) {
        return;
    }
    parts.Next(", ");
    if (value == usual) {
        out.Put(word);
    } else {
        out.Printf("%s 0x%02X", field, static_cast<unsigned>(value));
    }
}

// The record's R, then in parentheses its own C, H and N where they are not
// the track's, and its marks after commas.
void PrintRecord(TextOut& out, const TrackInfo& track, const RecordInfo& record) {
    out.Printf(" %d", record.r);
    Parts parts(out);
    if (record.foreignId) {
        parts.Next(" ");
        out.Printf("C %d H %d", record.c, record.h);
    }
    if (!track.sizeCodesAgree) {
        parts.Next(" ");
        out.Printf("N %d", record.n);
    }
    if (record.oddSize) {
        parts.Next(", ");
        out.Printf("%u bytes", static_cast<unsigned>(record.dataSize));
    }
    if (record.status != 0) {
        parts.Next(", ");
        PrintStatus(out, record.status);
    }
    PrintFlag(out, parts, record.deleted, d88image::kDeletedData, "deleted", "deleted mark");
    PrintFlag(out, parts, record.density, d88image::kSingleDensity, "FM", "density");
    if (record.repeated) {
        parts.Next(", ");
        out.Put("repeated");
    }
    parts.Close();
}

// C and H are given once when every record agrees with the track index, N
// once when all agree. A sector count that disagrees with the records
// listed follows the number of records.
void PrintTrack(TextOut& out, const TrackInfo& track) {
    const int count = static_cast<int>(track.records.size());
    out.Printf("  track %3d: %s%d %s", static_cast<int>(track.index), track.cutOff ? "over " : "",
               count, Plural(count, "record", "records"));
    if (track.countsDisagree) {
        if (track.lowestCount == track.highestCount) {
            out.Printf(" (sector count %u)", static_cast<unsigned>(track.lowestCount));
        } else {
            out.Printf(" (sector counts %u to %u)", static_cast<unsigned>(track.lowestCount),
                       static_cast<unsigned>(track.highestCount));
        }
    }
    if (track.idsAgree) {
        out.Printf(", C %d H %d", static_cast<int>(track.index / 2),
                   static_cast<int>(track.index % 2));
    }
    if (track.sizeCodesAgree) {
        out.Printf(", N %d", track.records.front().n);
    }
    out.Put(", R");
    for (const RecordInfo& record : track.records) {
        PrintRecord(out, track, record);
    }
    out.Put(track.cutOff ? " ...\n" : "\n");
}

void PrintDiskSize(TextOut& out, const DiskInfo& disk) {
    const unsigned long size = disk.sizeField;
    const long long bytes = disk.sizeNoteBytes;
    switch (disk.sizeNote) {
        case SizeNote::kNone: break;
        case SizeNote::kBelowHeader:
            out.Printf(", size field %lu bytes, less than its header", size);
            break;
        case SizeNote::kPastFile:
            out.Printf(", cut short: its size field asks for %lu bytes, the file holds %lld", size,
                       bytes);
            break;
        case SizeNote::kTrailing:
            out.Printf(", size field %lu bytes, then %lld bytes that make no disk", size, bytes);
            break;
    }
}

void PrintDisk(TextOut& out, const DiskInfo& disk, const TextOptions& options) {
    out.Printf("disk %d: ", static_cast<int>(disk.index));
    if (!disk.readable) {
        out.Put("its header can no longer be read\n");
        return;
    }
    out.Put("name ");
    PrintName(out, disk, options.utf8Names);
    out.Printf(", media 0x%02X", static_cast<unsigned>(disk.mediaType));
    if (disk.mediaName != nullptr) {
        out.Printf(" (%s)", disk.mediaName);
    }
    if (disk.writeProtect != 0) {
        out.Printf(", write-protected (0x%02X)", static_cast<unsigned>(disk.writeProtect));
    }
    PrintDiskSize(out, disk);
    out.Put('\n');
    for (const TrackInfo& track : disk.tracks) {
        PrintTrack(out, track);
    }
}

void PrintAddress(TextOut& out, const SectorAddress& at) {
    out.Printf("track %d C %d H %d R %d", static_cast<int>(at.track), static_cast<int>(at.c),
               static_cast<int>(at.h), static_cast<int>(at.r));
}

// What d88cut does with the item, and the first and the last sector it reads.
void PrintItem(TextOut& out, const ItemInfo& info) {
    const ItemOutcome& outcome = info.outcome;
    out.Printf("  %-5s %5d bytes", info.item.name, static_cast<int>(info.item.length));
    if (outcome.reason == UnreadReason::kCannotHold) {
        out.Put(": skipped; not an item d88cut can hold\n");
        return;
    }
    out.Put(", ");
    PrintAddress(out, outcome.first);
    out.Put(" to ");
    PrintAddress(out, outcome.last);
    out.Put(": ");
    switch (outcome.result) {
        case ItemResult::kWhole:
            out.Put("cut whole");
            if (outcome.everyByte >= 0) {
                out.Printf(", every byte 0x%02X", static_cast<unsigned>(outcome.everyByte));
            }
            out.Put('\n');
            return;
        case ItemResult::kSkipped: out.Put("skipped"); break;
        case ItemResult::kShort:
            out.Printf("cut short, %d of %d bytes read, the rest zeros",
                       static_cast<int>(outcome.read), static_cast<int>(info.item.length));
            if (outcome.everyByte >= 0) {
                out.Printf(", every byte read 0x%02X", static_cast<unsigned>(outcome.everyByte));
            }
            break;
    }
    if (outcome.reason == UnreadReason::kNoDisk) {
        out.Put("; there is no disk 0\n");
        return;
    }
    out.Put("; ");
    PrintAddress(out, outcome.unread);
    out.Printf(" N %d ", static_cast<int>(outcome.unread.n));
    if (outcome.reason == UnreadReason::kNotFound) {
        out.Put("not found\n");
    } else {
        out.Printf("holds only %d of %d bytes\n", static_cast<int>(outcome.held),
                   static_cast<int>(outcome.needed));
    }
}

}  // namespace

void PrintText(const ImageInfo& info, const TextOptions& options, TextOut& out) {
    out.Printf("%d %s\n", static_cast<int>(info.diskCount),
               Plural(info.diskCount, "disk", "disks"));
    if (info.verdict != nullptr) {
        out.Printf("disk 0 does not look like a D88 image: %s\n", info.verdict);
    }
    for (const DiskInfo& disk : info.disks) {
        PrintDisk(out, disk, options);
    }
    out.Put("what d88cut would write from disk 0:\n");
    for (const ItemInfo& item : info.items) {
        PrintItem(out, item);
    }
}

}  // namespace d88info
