// What a disk holds, judged once: the verdict, a track's list, the layout
// most tracks share, and whether the media byte agrees with it.

#include "plan/disk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/test_support.h"

namespace d88test {
namespace {

using namespace d88builder;
using d88plan::Verdict;

// The image as a file, opened.
class OpenImage {
public:
    // Writes the bytes to image.d88 in the object's own temporary folder and opens that path. The
    // result is kept in opened rather than asserted, so each caller decides whether a failed open
    // ends its test.
    explicit OpenImage(const Bytes& bytes) {
        WriteFile(work.File("image.d88"), bytes);
        opened = image.Open(work.File("image.d88").c_str());
    }
    d88image::D88Image image;
    bool opened = false;

private:
    TempDir work;
};

// Judges disk 0 against the size of the whole file. A failed open is recorded as a test failure,
// yet the image is still judged, so the verdict can be compared as well.
Verdict Judge(const Bytes& bytes) {
    OpenImage open(bytes);
    EXPECT_TRUE(open.opened);
    return d88plan::JudgeImage(open.image, static_cast<std::int64_t>(bytes.size()));
}

TEST(DiskTest, JudgesWhetherDiskZeroCanBeADisk) {
    const Bytes good = BuildDisk(Standard2D());
    Disk below = Standard2D();
    // A size field of 100 is below the disk header, so this disk must be turned away on its size
    // alone.
    below.diskSize = 100;
    Disk outside = Standard2D();
    for (auto& [track, records] : outside.tracks) {
        // Every track-table entry of this copy points near the top of the 32-bit range, so none of
        // them lies inside the file.
        outside.trackOffsets[track] = 0x7FFFFFF0;
    }
    Disk empty = Standard2D();
    for (auto& [track, records] : empty.tracks) {
        for (Sector& sector : records) {
            // Clearing each record's data keeps the tracks and their records but leaves nothing to
            // read.
            sector.data.clear();
        }
    }
    Bytes cut = good;
    // Halving the good file still leaves a disk that the judge accepts, as its expected kNone
    // shows.
    cut.resize(good.size() / 2);
    const struct {
        const char* what;
        Bytes bytes;
        Verdict verdict;
    } cases[] = {
        {"a good disk", good, Verdict::kNone},
        {"a disk cut off at its end", cut, Verdict::kNone},
        {"an empty file", {}, Verdict::kShortFile},
        {"a file shorter than a header", Bytes(687, 0), Verdict::kShortFile},
        {"a size field below the header", BuildDisk(below), Verdict::kSizeBelowHeader},
        {"no track inside the file", BuildDisk(outside), Verdict::kNoTrackInside},
        {"no record with data", BuildDisk(empty), Verdict::kNoReadableRecord},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Judge(c.bytes), c.verdict);
    }
}

TEST(DiskTest, TellsABlankDiskFromAFileThatIsNoDisk) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The PNG signature is padded to 2000 bytes, so the file is longer than a disk header and is
    // judged on its content, not its length.
    png.resize(2000, 0x41);
    Bytes text(1000, 'a');
    Bytes random(4096);
    std::uint32_t state = 12345;
    for (std::uint8_t& byte : random) {
        // A linear congruential step with a fixed seed gives the same bytes on every run, and bits
        // 16 to 23 of the state become each byte.
        state = state * 1103515245 + 12345;
        byte = static_cast<std::uint8_t>(state >> 16);
    }
    Bytes blankThenDisk = Blank(0x00);
    const Bytes disk = BuildDisk(Standard2D());
    // A blank disk 0 is followed by a full disk, and disk 0 is still expected to count as blank.
    blankThenDisk.insert(blankThenDisk.end(), disk.begin(), disk.end());
    Bytes unnamedMedia = Blank(0x00);
    // Offset 0x1B takes 0x77, a media byte that this case treats as naming no media; with it, the
    // otherwise blank header must not pass as a blank disk.
    unnamedMedia[0x1B] = 0x77;
    Bytes sizePastFile = Blank(0x20);
    // Raising byte 0x1D makes the size field claim more than the file holds.
    sizePastFile[0x1D] = 0x10;
    Bytes controlName = Blank(0x00);
    // The name's first character becomes a control byte.
    controlName[0] = 0x01;
    const struct {
        const char* what;
        Bytes bytes;
        Verdict verdict;
        bool blank;
    } cases[] = {
        {"a blank 2D disk", Blank(0x00), Verdict::kNone, true},
        {"a blank 2DD disk", Blank(0x10), Verdict::kNone, true},
        {"a blank 2HD disk", Blank(0x20), Verdict::kNone, true},
        {"a blank disk 0, then a disk", blankThenDisk, Verdict::kNone, true},
        {"a media byte that names no media", unnamedMedia, Verdict::kNoTrackInside, false},
        {"a size field past the file", sizePastFile, Verdict::kNoTrackInside, false},
        {"a name that is no text", controlName, Verdict::kNoTrackInside, false},
        {"a PNG", png, Verdict::kNoTrackInside, false},
        {"a text file", text, Verdict::kNoTrackInside, false},
        {"random bytes", random, Verdict::kNoTrackInside, false},
        {"an empty file", {}, Verdict::kShortFile, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OpenImage open(c.bytes);
        ASSERT_TRUE(open.opened);
        const std::int64_t size = static_cast<std::int64_t>(c.bytes.size());
        EXPECT_EQ(d88plan::JudgeImage(open.image, size), c.verdict);
        // Each case is judged and checked for blankness on the same opened image. Blank disks pass
        // the judge with kNone, and every file that is no disk must be rejected as kNoTrackInside
        // rather than taken for a blank disk.
        EXPECT_EQ(d88plan::IsBlankDisk(open.image, 0, size), c.blank);
    }
}

TEST(DiskTest, ATrackListStopsWhereTheNextTrackStarts) {
    // Track 0's records claim 16, but only 2 stand before track 1's.
    Disk disk;
    disk.tracks[0] = {WithCount(Record(0, 0, 1, 1, Bytes(256)), 16),
                      WithCount(Record(0, 0, 2, 1, Bytes(256)), 16)};
    disk.tracks[1] = StandardTrack(1);
    OpenImage open(BuildDisk(disk));
    ASSERT_TRUE(open.image.SelectDisk(0));
    // This buffer has room for kListRoom sector headers, the most that ListTrack is told it may
    // fill.
    std::uint8_t headers[d88image::kSectorHeaderSize * d88plan::kListRoom];
    EXPECT_EQ(d88plan::ListTrack(open.image, 0, headers, d88plan::kListRoom), 2);
    EXPECT_EQ(d88plan::ListTrack(open.image, 1, headers, d88plan::kListRoom), 16);
    // Track 2 was never built, so it lists no records.
    EXPECT_EQ(d88plan::ListTrack(open.image, 2, headers, d88plan::kListRoom), 0);
}

// A disk of `cylinders` cylinders, of `sides` sides, whose tracks each hold
// `sectors` records of `bytes` bytes.
Disk Shaped(int cylinders, int sides, int sectors, int bytes, std::uint8_t media) {
    Disk disk;
    disk.mediaType = media;
    int n = 0;
    // Picks the smallest size code n for which 128 << n is at least bytes. For example, 256 gives
    // n = 1 and 1024 gives n = 3.
    while ((128 << n) < bytes) {
        ++n;
    }
    for (int cylinder = 0; cylinder < cylinders; ++cylinder) {
        for (int side = 0; side < sides; ++side) {
            // The track index is cylinder * 2 + side, so one-sided disks fill only the even
            // tracks. For example, cylinder 13, side 1 is track 27.
            Track& track = disk.tracks[cylinder * 2 + side];
            for (int r = 1; r <= sectors; ++r) {
                track.push_back(
                    Record(cylinder, side, r, n, Bytes(static_cast<std::size_t>(bytes))));
            }
        }
    }
    return disk;
}

TEST(DiskTest, TellsTheLayoutAndWhetherTheMediaByteAgrees) {
    const struct {
        const char* what;
        Disk disk;
        const char* kind;
        int cylinders, sides, sectors, bytes;
        bool agrees;
        const char* kindOf;
    } cases[] = {
        {"2D as 2D", Shaped(40, 2, 16, 256, 0x00), "2D", 40, 2, 16, 256, true, "2D"},
        {"2DD as 2DD", Shaped(80, 2, 16, 256, 0x10), "2DD", 80, 2, 16, 256, true, "2DD"},
        {"2HD as 2HD", Shaped(77, 2, 8, 1024, 0x20), "2HD", 77, 2, 8, 1024, true, "2HD"},
        {"2HD under a 2D byte", Shaped(77, 2, 8, 1024, 0x00), "2HD", 77, 2, 8, 1024, false, "2HD"},
        {"80 cylinders under a 2D byte", Shaped(80, 2, 16, 256, 0x00), "2DD", 80, 2, 16, 256, false,
         "2DD"},
        {"one side as 1D", Shaped(40, 1, 16, 256, 0x30), "1D", 40, 1, 16, 256, true, "1D"},
        {"one side of 80 as 1DD", Shaped(80, 1, 16, 256, 0x40), "1DD", 80, 1, 16, 256, true, "1DD"},
        {"one side under a 2D byte", Shaped(40, 1, 16, 256, 0x00), "1D", 40, 1, 16, 256, false,
         "1D"},
        {"only track 0: its sides are not told", Shaped(1, 1, 16, 256, 0x00), "1D", 1, 1, 16, 256,
         true, "2D"},
        {"a byte that names no media", Shaped(40, 2, 16, 256, 0x99), "2D", 40, 2, 16, 256, false,
         "2D"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OpenImage open(BuildDisk(c.disk));
        ASSERT_TRUE(open.image.SelectDisk(0));
        const d88plan::Layout layout = d88plan::DiskLayout(open.image);
        ASSERT_TRUE(layout.present);
        EXPECT_STREQ(layout.kind, c.kind);
        EXPECT_EQ(layout.cylinders, c.cylinders);
        EXPECT_EQ(layout.sides, c.sides);
        EXPECT_EQ(layout.sectorsPerTrack, c.sectors);
        EXPECT_EQ(layout.sectorBytes, c.bytes);
        EXPECT_EQ(d88plan::MediaAgrees(c.disk.mediaType, layout), c.agrees);
        // The expected kinds show that KindOf gives the media byte's name when the byte agrees
        // with the layout, and the layout's own kind when it does not. With only track 0, the
        // layout says 1D, yet the 2D byte agrees and names the kind.
        EXPECT_STREQ(d88plan::KindOf(c.disk.mediaType, layout), c.kindOf);
    }
}

TEST(DiskTest, NamesTheMediaBytesAndNoOthers) {
    const struct {
        int byte;
        const char* name;
    } cases[] = {{0x00, "2D"},  {0x10, "2DD"},   {0x20, "2HD"},  {0x30, "1D"},
                 {0x40, "1DD"}, {0x01, nullptr}, {0xFF, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.byte);
        const char* name = d88plan::MediaName(c.byte);
        // Both sides are turned into strings, with "(none)" standing for a null pointer, so a
        // missing name compares and prints like any other.
        EXPECT_EQ(name == nullptr ? std::string("(none)") : std::string(name),
                  c.name == nullptr ? std::string("(none)") : std::string(c.name));
    }
    // Without a layout nothing disagrees, and there is no kind.
    const d88plan::Layout none;
    EXPECT_TRUE(d88plan::MediaAgrees(0x20, none));
    EXPECT_EQ(d88plan::KindOf(0x20, none), nullptr);
}

}  // namespace
}  // namespace d88test
