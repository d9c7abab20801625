// The description of an image, in process: the flags InspectImage sets on
// tracks and records, and what it makes of headers and names.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "d88cut/version.h"
#include "d88image/d88image.h"
#include "info/report.h"
#include "plan/plan.h"
#include "tests/test_support.h"

namespace d88test {
namespace {

using namespace d88builder;
using namespace d88image;
using namespace d88info;
using namespace d88plan;

// InspectImage on these bytes as a file.
ImageInfo Inspect(const Bytes& bytes) {
    // The image is written to a temporary file and opened there, and the byte count is passed on
    // as the file size. EXPECT_TRUE is used because gtest's ASSERT macros only work in functions
    // that return void.
    TempDir work;
    WriteFile(work.File("image.d88"), bytes);
    D88Image image;
    EXPECT_TRUE(image.Open(work.File("image.d88").c_str()));
    return InspectImage(image, static_cast<std::int64_t>(bytes.size()));
}

// Tracks are found by their index field, not by their position, because the list can skip track
// numbers. Asking for an unlisted track throws rather than returning a dangling reference.
const TrackInfo& TrackOf(const ImageInfo& info, int track) {
    for (const TrackInfo& listed : info.disks.at(0).tracks) {
        if (listed.index == track) {
            return listed;
        }
    }
    throw std::runtime_error("track " + std::to_string(track) + " is not listed");
}

TEST(DescribeTest, ATrackListStopsWhereTheNextTrackStarts) {
    // Track 0's records claim 32 sectors, so a walk goes on into track 1's
    // records, which the file stores right after them.
    Disk disk = Standard2D();
    for (Sector& sector : disk.tracks[0]) {
        sector.count = 32;
    }
    // Each record claims 32 sectors, but only 16 are listed. The listing stops where track 1's
    // records begin, and the flag for disagreeing counts is set.
    const ImageInfo info = Inspect(BuildDisk(disk));
    const TrackInfo& first = TrackOf(info, 0);
    EXPECT_EQ(first.records.size(), 16u);
    EXPECT_TRUE(first.idsAgree);
    EXPECT_TRUE(first.countsDisagree);
    // The last track ends where the disk does.
    EXPECT_EQ(TrackOf(info, 79).records.size(), 16u);
}

TEST(DescribeTest, FlagsEachRecordForWhatIsOddAboutIt) {
    Disk disk;
    // Track 5 is C 2 H 1; its second record carries another track's ID, its
    // third a short size, its fourth the first one's ID again.
    disk.tracks[5] = {Full(2, 1, 1, 1), Full(9, 0, 2, 1), Full(2, 1, 3, 1), Full(2, 1, 1, 1)};
    disk.tracks[5][2].data.resize(128);
    disk.tracks[5][1].status = kStatusDataCrcError;
    disk.tracks[5][1].deleted = kDeletedData;
    disk.tracks[5][1].density = kSingleDensity;
    const ImageInfo info = Inspect(BuildDisk(disk));
    const TrackInfo& track = TrackOf(info, 5);
    ASSERT_EQ(track.records.size(), 4u);
    const struct {
        bool foreignId, oddSize, repeated;
    } expected[] = {
        {false, false, false}, {true, false, false}, {false, true, false}, {false, false, true}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(track.records[i].foreignId, expected[i].foreignId);
        EXPECT_EQ(track.records[i].oddSize, expected[i].oddSize);
        EXPECT_EQ(track.records[i].repeated, expected[i].repeated);
    }
    EXPECT_EQ(track.records[1].c, 9);
    EXPECT_EQ(track.records[1].status, kStatusDataCrcError);
    EXPECT_EQ(track.records[1].deletedMark, kDeletedData);
    EXPECT_EQ(track.records[1].density, kSingleDensity);
    EXPECT_EQ(track.records[2].dataSize, 128);
    // One foreign ID is enough to clear idsAgree. All records share size code 1, so sizeCodesAgree
    // stays true.
    EXPECT_FALSE(track.idsAgree);
    EXPECT_TRUE(track.sizeCodesAgree);
}

TEST(DescribeTest, FlagsEachTrackForWhatItsRecordsDisagreeOn) {
    Disk disk;
    disk.tracks[0] = {Full(0, 0, 1, 1), Full(0, 0, 2, 1)};
    disk.tracks[1] = {Full(0, 1, 1, 1), Full(0, 1, 2, 2)};
    disk.tracks[2] = {WithCount(Full(1, 0, 1, 1), 3), WithCount(Full(1, 0, 2, 1), 5),
                      WithCount(Full(1, 0, 3, 1), 3)};
    disk.tracks[3] = {WithCount(Full(1, 1, 1, 1), 0), WithCount(Full(1, 1, 2, 1), 2)};
    // Track 4 holds exactly kMaxListedRecords records. Track 5 holds one more, and its sector
    // number wraps at 256, so the extra record repeats record 0's ID. The expected values below
    // show the list cut off at 256 and the cutOff flag set only on track 5.
    for (int r = 0; r < kMaxListedRecords; ++r) {
        disk.tracks[4].push_back(Full(2, 0, r, 1));
    }
    for (int r = 0; r <= kMaxListedRecords; ++r) {
        disk.tracks[5].push_back(Full(2, 1, r % 256, 1));
    }
    const ImageInfo info = Inspect(BuildDisk(disk));
    const struct {
        int track;
        bool sizeCodesAgree;
        std::uint16_t lowest, highest;
        bool countsDisagree, cutOff;
        std::size_t listed;
    } cases[] = {
        {0, true, 2, 2, false, false, 2},
        {1, false, 2, 2, false, false, 2},
        {2, true, 3, 5, true, false, 3},
        // A count of 0 ends no listing, though it ends every read.
        {3, true, 0, 2, true, false, 2},
        {4, true, 256, 256, false, false, 256},
        {5, true, 257, 257, false, true, 256},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.track);
        const TrackInfo& track = TrackOf(info, c.track);
        EXPECT_TRUE(track.idsAgree);
        EXPECT_EQ(track.sizeCodesAgree, c.sizeCodesAgree);
        EXPECT_EQ(track.lowestCount, c.lowest);
        EXPECT_EQ(track.highestCount, c.highest);
        EXPECT_EQ(track.countsDisagree, c.countsDisagree);
        EXPECT_EQ(track.cutOff, c.cutOff);
        EXPECT_EQ(track.records.size(), c.listed);
    }
    // Only the six tracks that hold records are listed.
    EXPECT_EQ(info.disks[0].tracks.size(), 6u);
}

TEST(DescribeTest, ReadsTheDiskHeaderThroughTheReader) {
    Disk first = PlanDisk();
    first.mediaType = kMedia2HD;
    first.writeProtect = kWriteProtected;
    Disk second;
    second.mediaType = 0x77;
    // A size field of 0x100 is smaller than a disk header, so this disk is noted as below the
    // header. Its media type 0x77 has no name, so mediaName is null.
    second.diskSize = 0x100;
    Bytes bytes = BuildImage({first, second});
    const ImageInfo info = Inspect(bytes);
    ASSERT_EQ(info.disks.size(), 2u);
    EXPECT_EQ(info.verdict, d88plan::Verdict::kNone);
    EXPECT_STREQ(info.disks[0].mediaName, "2HD");
    EXPECT_EQ(info.disks[0].writeProtect, kWriteProtected);
    EXPECT_EQ(info.disks[0].sizeField, BuildDisk(first).size());
    EXPECT_EQ(info.disks[0].sizeNote, SizeNote::kNone);
    EXPECT_EQ(info.disks[1].mediaName, nullptr);
    EXPECT_EQ(info.disks[1].mediaType, 0x77);
    EXPECT_EQ(info.disks[1].sizeField, 0x100u);
    EXPECT_EQ(info.disks[1].sizeNote, SizeNote::kBelowHeader);
    // Every planned item on the first disk is read whole. Each item holds one 256-byte sector per
    // 256 bytes of its length.
    for (const ItemInfo& item : info.items) {
        EXPECT_EQ(item.outcome.result, ItemResult::kWhole) << item.item.name;
        EXPECT_EQ(item.sectors.size(), static_cast<std::size_t>(item.item.length / 256));
    }
}

TEST(DescribeTest, SaysWhenAHeaderCanNoLongerBeRead) {
    TempDir work;
    const std::string path = work.File("image.d88");
    Disk plain;
    plain.tracks[0] = StandardTrack(0);
    WriteFile(path, BuildImage({plain, plain}));
    D88Image image;
    ASSERT_TRUE(image.Open(path.c_str()));
    ASSERT_EQ(image.GetDiskCount(), 2);
    // The file shrinks after Open counted its disks.
    std::filesystem::resize_file(path, BuildDisk(plain).size() + 10);
    // A size of -1 is passed here in place of the byte count. The file was cut 10 bytes into the
    // second header, so disk 1 is still listed but marked unreadable.
    const ImageInfo info = InspectImage(image, -1);
    ASSERT_EQ(info.disks.size(), 2u);
    EXPECT_TRUE(info.disks[0].readable);
    EXPECT_FALSE(info.disks[1].readable);
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    {
        // Ending this scope ends the TextOut before the temporary file is rewound and read back.
        TextOut text(out, Form::kText);
        PrintText(info, TextOptions(), text);
    }
    std::rewind(out);
    std::string printed;
    for (int ch = std::fgetc(out); ch != EOF; ch = std::fgetc(out)) {
        printed += static_cast<char>(ch);
    }
    std::fclose(out);
    EXPECT_TRUE(HasLine(Lines(printed), "disk 1: its header can no longer be read")) << printed;
}

TEST(DescribeTest, DecodesShiftJis) {
    const struct {
        const char* what;
        std::string bytes;
        bool decodes;
        std::string text;
    } cases[] = {
        {"kana and a long vowel", "\x83\x51\x81\x5B\x83\x80 1", true,
         "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0 1"},
        {"half-width kana", "\xB6\xDE", true, "\xEF\xBD\xB6\xEF\xBE\x9E"},
        {"a lead byte without its trail", "\x83", false, ""},
        {"a byte that is no character", "\x83\xFF", false, ""},
        {"a control character", "A\x01", false, ""},
        {"DEL", "\x83\x51\x7F", false, ""},
        {"a C1 control", "\x83\x51\x80", false, ""},
        // CP932, not plain Shift_JIS: 0x5C is a backslash, not a yen sign,
        // and NEC's row 13 holds circled digits.
        {"a backslash", "\x83\x51\x5C", true, "\xE3\x82\xB2\\"},
        {"a circled digit", "\x87\x40", true, "\xE2\x91\xA0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The text starts out non-empty, so each case shows what DecodeShiftJis leaves in it. A
        // failed decode must leave it empty, not keep the old text or a partial result.
        std::string text = "left over";
        EXPECT_EQ(DecodeShiftJis(c.bytes, text), c.decodes);
        EXPECT_EQ(text, c.text);
    }
}

}  // namespace
}  // namespace d88test
