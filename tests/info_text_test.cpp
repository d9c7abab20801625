// d88info's text report, end to end: what it lists of disks and tracks,
// what it marks, and what it says of each item of the plan.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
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

TEST(InfoTextTest, ListsEveryDiskAndItsTracks) {
    // Standard2D(true) stores its records out of order, as the R list on the first track line
    // shows.
    Disk first = Standard2D(true);
    // The control byte and 0xFF in this name must be shown escaped.
    first.name = "GAME \x01\xFF";
    first.mediaType = 0x10;
    Disk second;
    second.name = "B\"\\";
    // 0x7F names no media, so disk 1's line carries no kind in parentheses.
    second.mediaType = 0x7F;
    // A lone track 40 stands for C 20 H 0.
    second.tracks[40] = StandardTrack(40);
    const RunResult run = RunInfo(BuildImage({first, second}));
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> lines = Lines(run.out);

    EXPECT_EQ(lines.at(0), "2 disks");
    EXPECT_EQ(lines.at(1), "disk 0: name \"GAME \\x01\\xFF\", media 0x10 (2DD)");
    // Skewed records are listed in the order they are stored.
    EXPECT_EQ(lines.at(2),
              "  track   0: 16 records, C 0 H 0, N 1, R 1 4 7 10 13 16 3 6 9 12 15 2 5 8 11 14");
    EXPECT_EQ(lines.at(81),
              "  track  79: 16 records, C 39 H 1, N 1, R 1 4 7 10 13 16 3 6 9 12 15 2 5 8 11 14");
    EXPECT_EQ(lines.at(82), "disk 1: name \"B\\x22\\x5C\", media 0x7F");
    EXPECT_EQ(lines.at(83),
              "  track  40: 16 records, C 20 H 0, N 1, R 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16");
    EXPECT_EQ(lines.at(84), "what d88cut would write from disk 0:");
    ASSERT_EQ(lines.size(), 86u + kPlanSize);
    // The loop stops before the summary line, so only the plan items are checked.
    for (std::size_t i = 85; i + 1 < lines.size(); ++i) {
        EXPECT_NE(lines[i].find(": cut whole"), std::string::npos) << lines[i];
    }
    EXPECT_EQ(lines.back(), "d88put can put back all twelve items");
}

TEST(InfoTextTest, NamesEveryMediaType) {
    const struct {
        std::uint8_t type;
        const char* line;
    } cases[] = {
        {0x00, "disk 0: name \"M\", media 0x00 (2D)"},
        {0x10, "disk 0: name \"M\", media 0x10 (2DD)"},
        // Sixteen sectors of 256 bytes make a double-density track.
        {0x20,
         "disk 0: name \"M\", media 0x20 (2HD), but its records are laid out as 1D: 1 cylinder, "
         "1 side, 16 \u00D7 256 bytes"},
        {0x30, "disk 0: name \"M\", media 0x30 (1D)"},
        {0x40, "disk 0: name \"M\", media 0x40 (1DD)"},
        {0x50, "disk 0: name \"M\", media 0x50"},
        {0xFF, "disk 0: name \"M\", media 0xFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Disk disk;
        disk.name = "M";
        disk.mediaType = c.type;
        // Each case uses a single standard track. Under 0x20 its 16 × 256 layout disagrees with
        // the byte and the line says so, while bytes that name no media get no kind at all.
        disk.tracks[0] = StandardTrack(0);
        const RunResult run = RunInfo(BuildDisk(disk));
        ASSERT_EQ(run.status, 0);
        EXPECT_EQ(Lines(run.out).at(1), c.line);
    }
}

TEST(InfoTextTest, MarksRecordsThatDisagreeWithTheirTrack) {
    Disk disk;
    // Track 5 is C 2 H 1.
    disk.tracks[5] = {Full(2, 1, 1, 1), Full(9, 0, 2, 1), Full(2, 1, 3, 1)};
    // Track 6 (C 3 H 0) mixes N 1 and N 2, and track 7 (C 3 H 1) holds one record with its own C H
    // and one with C 0 H 0.
    disk.tracks[6] = {Full(3, 0, 1, 1), Full(3, 0, 2, 2)};
    disk.tracks[7] = {Full(3, 1, 1, 1), Full(0, 0, 2, 2)};
    disk.tracks[8] = {Full(4, 0, 7, 3)};
    // Records whose counts never end the walk before the list is full; R
    // wraps to 0 at the 256th.
    for (int r = 1; r <= 300; ++r) {
        // Each count is 300, so the walk is bounded by the room of the list, not by a count.
        disk.tracks[9].push_back(WithCount(Full(4, 1, r, 1), 300));
    }
    const RunResult run = RunInfo(BuildDisk(disk));
    ASSERT_EQ(run.status, 0);
    const std::vector<std::string> lines = Lines(run.out);

    // As the expected lines show, the track header gives C H or N only when all records agree on
    // it, and each record that differs is marked with what differs. A C H that differs from the
    // track's own (index / 2, index % 2) brings C and H together.
    EXPECT_TRUE(HasLine(lines, "  track   5: 3 records, N 1, R 1 2(C 9 H 0) 3")) << run.out;
    EXPECT_TRUE(HasLine(lines, "  track   6: 2 records, C 3 H 0, R 1(N 1) 2(N 2)")) << run.out;
    EXPECT_TRUE(HasLine(lines, "  track   7: 2 records, R 1(N 1) 2(C 0 H 0 N 2)")) << run.out;
    EXPECT_TRUE(HasLine(lines, "  track   8: 1 record, C 4 H 0, N 3, R 7")) << run.out;
    // Only the first 256 R values are listed, and the 256th is printed as 0 because R is one byte;
    // " ..." follows them.
    std::string longest = "  track   9: over 256 records, C 4 H 1, N 1, R";
    for (int r = 1; r <= 256; ++r) {
        longest += " " + std::to_string(r % 256);
    }
    EXPECT_TRUE(HasLine(Unwrapped(lines), longest + " ...")) << run.out;
}

TEST(InfoTextTest, ListsATrackOfExactlyTheLongestListWhole) {
    Disk disk;
    // R runs from 0 to kMaxListedRecords - 1, exactly as many records as a list holds, so the
    // whole list shows with no "over" and no "...".
    for (int r = 0; r < kMaxListedRecords; ++r) {
        disk.tracks[0].push_back(Full(0, 0, r, 1));
    }
    const RunResult run = RunInfo(BuildDisk(disk));
    ASSERT_EQ(run.status, 0);
    std::string whole = "  track   0: 256 records, C 0 H 0, N 1, R";
    for (int r = 0; r < kMaxListedRecords; ++r) {
        whole += " " + std::to_string(r);
    }
    EXPECT_TRUE(HasLine(Unwrapped(Lines(run.out)), whole)) << run.out;
}

TEST(InfoTextTest, MarksWhatIsOddAboutARecord) {
    const struct {
        const char* what;
        std::function<void(Track&)> change;
        std::string line;  // the line of track 0, whose records are R 1, 2, 3
    } cases[] = {
        {"deleted data", [](Track& t) { t[1].status = 0x10; }, "R 1 2(deleted data) 3"},
        {"an ID CRC error", [](Track& t) { t[1].status = 0xA0; }, "R 1 2(ID CRC error) 3"},
        {"a data CRC error", [](Track& t) { t[1].status = 0xB0; }, "R 1 2(data CRC error) 3"},
        {"no address mark", [](Track& t) { t[1].status = 0xE0; }, "R 1 2(no address mark) 3"},
        {"no data mark", [](Track& t) { t[1].status = 0xF0; }, "R 1 2(no data mark) 3"},
        {"another status", [](Track& t) { t[1].status = 0x42; }, "R 1 2(status 0x42) 3"},
        {"the deleted-data mark", [](Track& t) { t[1].deleted = 0x10; }, "R 1 2(deleted) 3"},
        {"deleted data in the status and the mark, said once",
         [](Track& t) {
             t[1].status = 0x10;
             t[1].deleted = 0x10;
         },
         "R 1 2(deleted data) 3"},
        {"single density", [](Track& t) { t[1].density = 0x40; }, "R 1 2(FM) 3"},
        {"another deleted mark", [](Track& t) { t[1].deleted = 0x01; },
         "R 1 2(deleted mark 0x01) 3"},
        {"another density", [](Track& t) { t[1].density = 0x80; }, "R 1 2(density 0x80) 3"},
        {"less data than the size code says", [](Track& t) { t[1].data.resize(128); },
         "R 1 2(128 bytes) 3"},
        {"a single byte of data", [](Track& t) { t[1].data.resize(1); }, "R 1 2(1 byte) 3"},
        {"more data than the size code says", [](Track& t) { t[1].data.resize(1024); },
         "R 1 2(1024 bytes) 3"},
        {"a repeated ID", [](Track& t) { t[2].r = 1; }, "R 1 2 1(repeated)"},
        {"repeated IDs that do not sort first",
         [](Track& t) {
             // There are two pairs of repeated R values, and the later record of each pair is the
             // one marked, even though the 3s come before the 2s.
             t[0].r = 3;
             t[1].r = 3;
             t[2].r = 2;
             t.push_back(Full(0, 0, 2, 1));
         },
         "R 3 3(repeated) 2 2(repeated)"},
        {"a size code past any real one", [](Track& t) { t[1].n = 200; },
         "R 1(N 1) 2(N 200, 256 bytes) 3(N 1)"},
        {"several marks and an ID of its own",
         [](Track& t) {
             t[1].c = 9;
             t[1].status = 0xB0;
             t[1].deleted = 0x10;
             t[1].density = 0x40;
         },
         "R 1 2(C 9 H 0, data CRC error, deleted, FM) 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Disk disk;
        disk.tracks[0] = {Full(0, 0, 1, 1), Full(0, 0, 2, 1), Full(0, 0, 3, 1)};
        // Each case edits a fresh three-record track before the image is built.
        c.change(disk.tracks[0]);
        const RunResult run = RunInfo(BuildDisk(disk));
        ASSERT_EQ(run.status, 0);
        const std::string records =
            "  track   0: " + std::to_string(disk.tracks[0].size()) + " records";
        // The header drops C H when a record carries C 9. It drops N when a record carries N 200,
        // in which case every record is marked with its N and the odd one also with its data
        // length. Otherwise the header holds both.
        const std::string prefix = c.line.find("C 9") != std::string::npos ? records + ", N 1, "
                                   : c.line.find("N 200") != std::string::npos
                                       ? records + ", C 0 H 0, "
                                       : records + ", C 0 H 0, N 1, ";
        EXPECT_TRUE(HasLine(Lines(run.out), prefix + c.line)) << run.out;
    }
}

TEST(InfoTextTest, SaysWhenSectorCountsDisagreeWithTheRecords) {
    const struct {
        const char* what;
        std::vector<std::uint16_t> counts;
        std::string line;
    } cases[] = {
        {"a count past the records, the walk running to the end of the file",
         {5, 5, 5},
         "  track   0: 3 records (sector count 5)"},
        {"counts that differ", {3, 5, 3}, "  track   0: 3 records (sector counts 3 to 5)"},
        {"a first count of 0, listed anyway",
         {0, 3, 3},
         "  track   0: 3 records (sector counts 0 to 3)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Disk disk;
        for (int r = 1; r <= 3; ++r) {
            // Each of the three records carries the sector count the case gives for it.
            disk.tracks[0].push_back(WithCount(Full(0, 0, r, 1), c.counts[r - 1]));
        }
        const RunResult run = RunInfo(BuildDisk(disk));
        ASSERT_EQ(run.status, 0);
        // A count of 5 over 3 records makes the walk read on to the end of the file, and it still
        // finds 3 records. Differing counts show as a range, and a first count of 0 does not stop
        // the listing.
        EXPECT_NE(run.out.find(c.line + ", C 0 H 0, N 1, R 1 2"), std::string::npos) << run.out;
    }
}

TEST(InfoTextTest, SaysWhatIsOddAboutADisk) {
    Disk plain;
    plain.tracks[0] = StandardTrack(0);
    const Bytes one = BuildDisk(plain);
    const std::string start = "disk 0: name \"TEST\", media 0x00 (2D)";
    Disk guarded = plain;
    // 0x10 goes into the write-protect byte.
    guarded.writeProtect = 0x10;
    Disk claimsMore = plain;
    // The size field claims 1000 bytes more than this one-track disk's real length, which the
    // report must call cut short.
    claimsMore.diskSize = static_cast<std::uint32_t>(one.size() + 1000);
    Bytes trailing = one;
    // 100 zero bytes follow the disk, too few to make another disk.
    trailing.resize(one.size() + 100, 0);
    Disk second = plain;
    // A size field of 100 on the second disk falls below its header.
    second.diskSize = 100;
    const struct {
        const char* what;
        Bytes bytes;
        std::string line;
    } cases[] = {
        {"write-protected", BuildDisk(guarded), start + ", write-protected (0x10)"},
        {"a size field past the end of the file", BuildImage({plain, claimsMore}),
         "disk 1: name \"TEST\", media 0x00 (2D), cut short: its size field asks for " +
             std::to_string(one.size() + 1000) + " bytes, the file holds " +
             std::to_string(one.size())},
        {"missing its last byte", Bytes(one.begin(), one.end() - 1),
         start + ", cut short: its size field asks for " + std::to_string(one.size()) +
             " bytes, the file holds " + std::to_string(one.size() - 1)},
        {"bytes after the last disk that make no disk", trailing,
         start + ", size field " + std::to_string(one.size()) +
             " bytes, then 100 bytes left over, too few for a disk"},
        {"a second disk's size field smaller than its header", BuildImage({plain, second}),
         "disk 1: name \"TEST\", media 0x00 (2D), size field 100 bytes, less than its header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult run = RunInfo(c.bytes);
        ASSERT_EQ(run.status, 0);
        EXPECT_TRUE(HasLine(Lines(run.out), c.line)) << run.out;
        // None of these oddities is enough for a "does not look like" verdict.
        EXPECT_EQ(run.out.find("does not look like"), std::string::npos) << run.out;
    }
}

TEST(InfoTextTest, ListsADiskWhoseOnlyTrackIsNotTrack0) {
    Disk disk;
    disk.tracks[5] = StandardTrack(5);
    const RunResult run = RunInfo(BuildDisk(disk));
    ASSERT_EQ(run.status, 0);
    const std::vector<std::string> lines = Lines(run.out);
    // Tracks need not start at 0: track 5 is listed as C 2 H 1, and the plan heading follows it
    // directly.
    EXPECT_EQ(lines.at(1), "disk 0: name \"TEST\", media 0x00 (2D)");
    EXPECT_EQ(lines.at(2).rfind("  track   5: 16 records, C 2 H 1, N 1, R 1 2 3", 0), 0u);
    EXPECT_EQ(lines.at(3), "what d88cut would write from disk 0:");
}

TEST(InfoTextTest, SaysWhenEveryByteOfAnItemIsOneValue) {
    Disk blank = Standard2D();
    for (auto& [index, track] : blank.tracks) {
        for (Sector& sector : track) {
            // Every byte of every sector becomes 0xE5.
            sector.data.assign(256, 0xE5);
        }
    }
    // Removing R 14 from track 27 leaves MUS06 short, so its note says "every byte read" and names
    // the missing sector.
    MustRemove(blank, 27, 14);
    const std::vector<std::string> lines = Lines(RunInfo(BuildDisk(blank)).out);
    const std::string prog = ItemLine(lines, "PROG");
    EXPECT_EQ(prog.substr(prog.find(": ")), ": cut whole, every byte 0xE5");
    const std::string mus06 = ItemLine(lines, "MUS06");
    EXPECT_EQ(mus06.substr(mus06.find(": ")),
              ": cut short, 512 of 768 bytes read, the rest zeros, every byte read 0xE5; "
              "track 27 C 13 H 1 R 14 N 1 not found");
    // Real data says nothing of the kind.
    const std::string op = ItemLine(Lines(RunInfo(BuildDisk(Standard2D())).out), "OP");
    EXPECT_EQ(op.substr(op.find(": ")), ": cut whole");
}

TEST(InfoTextTest, TextIsHandedOverWholeLinesAtATime) {
    // Text goes out converted for the reader, line by line, and a report of
    // many chunks must come out as the same bytes as data written as it is
    // (in the test's locale, and with no console on Windows, text is UTF-8).
    Disk disk = Standard2D();
    disk.name = "\x83\x51\x81\x5B\x83\x80";
    TempDir work;
    // Three disks make the report long enough to pass through many chunks.
    WriteFile(work.File("image.d88"), BuildImage({disk, disk, disk}));
    D88Image image;
    ASSERT_TRUE(image.Open(work.File("image.d88").c_str()));
    const ImageInfo info = InspectImage(image, -1);
    std::string printed[2];
    // The same report is printed once as data and once as text, each into its own temporary file.
    for (const Form form : {Form::kData, Form::kText}) {
        std::FILE* out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        {
            TextOut text(out, form);
            TextOptions options;
            // Every name is shown, so the name's bytes reach the output.
            options.showsName = [](const std::string&) { return true; };
            PrintText(info, options, text);
        }
        // TextOut's block has closed by this point, so the file is flushed and read back only
        // after TextOut is gone.
        std::fflush(out);
        std::rewind(out);
        for (int ch = std::fgetc(out); ch != EOF; ch = std::fgetc(out)) {
            printed[form == Form::kText ? 1 : 0] += static_cast<char>(ch);
        }
        std::fclose(out);
    }
    // The output must exceed three 4096-byte chunks.
    EXPECT_GT(printed[0].size(), 3 * 4096u);
    // The data form already holds the name's UTF-8 bytes in quotes, and the text form must match
    // it byte for byte.
    EXPECT_NE(printed[0].find("\"\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0\""), std::string::npos);
    EXPECT_EQ(printed[1], printed[0]);
}

TEST(InfoTextTest, ALineLongerThanWhatIsHeldKeepsEveryCharacterWhole) {
#ifdef _WIN32
    GTEST_SKIP() << "the reader's character set is the locale's on POSIX systems";
#else
    // JSON Lines puts a whole report on one line, longer than what is held
    // at once: handed on in parts, it must keep each character whole, or a
    // reader in EUC-JP (the locale's name says so, installed or not) gets
    // the UTF-8 bytes of the one split.
    const std::string game = "\u30B2\u30FC\u30E0";
    std::string line;
    std::string expected;
    // This builds about 300,000 bytes on one line. Each repeat adds the three characters and "!",
    // and appends their EUC-JP bytes to the expected string.
    while (line.size() < 300000) {
        line += game + "!";
        expected += "\xA5\xB2\xA1\xBC\xA5\xE0!";
    }
    line += "\n";
    expected += "\n";
    std::map<std::string, std::string> before;
    // The three locale variables are saved and cleared so that LANG alone decides the character
    // set; any that were set before are restored at the end.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        if (const char* value = std::getenv(name); value != nullptr) {
            before[name] = value;
        }
        unsetenv(name);
    }
    setenv("LANG", "ja_JP.eucJP", 1);
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    {
        TextOut text(out, Form::kText);
        // Writes of every size from 1 byte to 1 KiB, so that the parts end
        // at every place in a character.
        for (std::size_t at = 0, size = 1; at < line.size(); at += size, size = size % 1024 + 1) {
            // The last write is clamped to the bytes that remain.
            text.Write(line.data() + at, std::min(size, line.size() - at));
        }
    }
    std::fflush(out);
    std::rewind(out);
    std::string printed;
    for (int ch = std::fgetc(out); ch != EOF; ch = std::fgetc(out)) {
        printed += static_cast<char>(ch);
    }
    std::fclose(out);
    // LANG is cleared before the restore, so it ends up set only if it was set before, and the
    // same holds for LC_ALL and LC_CTYPE.
    unsetenv("LANG");
    for (const auto& [name, value] : before) {
        setenv(name.c_str(), value.c_str(), 1);
    }
    // The sizes are compared first, and EXPECT_TRUE then compares the strings without printing
    // both 300,000-byte values on failure.
    EXPECT_EQ(printed.size(), expected.size());
    EXPECT_TRUE(printed == expected);
#endif
}

TEST(InfoTextTest, CleanImagesShowNoneOfTheMarks) {
    for (const Bytes& bytes : {BuildDisk(Standard2D(true)), BuildDisk(PlanDisk()),
                               BuildImage({Standard2D(), Standard2D(true)})}) {
        const RunResult run = RunInfo(bytes);
        ASSERT_EQ(run.status, 0);
        // On each line of a clean image there must be no verdict, no parenthesised record marks on
        // track lines, and no write-protect or size-field note on disk lines.
        for (const std::string& line : Lines(run.out)) {
            EXPECT_EQ(line.find("does not look"), std::string::npos) << line;
            if (line.rfind("  track", 0) == 0) {
                EXPECT_EQ(line.find_first_of("()"), std::string::npos) << line;
            }
            if (line.rfind("disk", 0) == 0) {
                EXPECT_EQ(line.find("write-protected"), std::string::npos) << line;
                EXPECT_EQ(line.find("size field"), std::string::npos) << line;
            }
        }
    }
}

TEST(InfoTextTest, GivesAVerdictOnFilesThatAreNotD88Images) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::mt19937 random(88);
    // The PNG signature is followed by random bytes up to 4000 bytes.
    while (png.size() < 4000) {
        png.push_back(static_cast<std::uint8_t>(random()));
    }
    std::string prose;
    while (prose.size() < 3000) {
        prose += "A floppy-disk image is not a text file, and this is not an image. ";
    }
    Disk small;
    small.tracks[0] = StandardTrack(0);
    // 0x2AF is one byte below the 0x2B0-byte header.
    small.diskSize = 0x2AF;
    const Bytes smallSize = BuildDisk(small);
    // With a media byte that names media it would be a blank disk.
    Disk noTracks;
    noTracks.mediaType = 0x77;
    Disk emptyTracks;
    emptyTracks.tracks[0] = {Record(0, 0, 1, 1)};
    // The one record has a sector count of 0, so no track yields a readable record.
    emptyTracks.tracks[0][0].count = 0;
    const struct {
        const char* what;
        Bytes bytes;
        std::string reason;
    } cases[] = {
        {"a PNG picture", png, "no track-table entry points inside the disk"},
        {"a text file", Bytes(prose.begin(), prose.end()),
         "no track-table entry points inside the disk"},
        {"a size field below a header's 0x2B0 bytes", smallSize,
         "its disk-size field is smaller than a disk header"},
        {"a file shorter than a header", Bytes(100, 'x'), "the file is shorter than a disk header"},
        {"a bare disk header of no media", BuildDisk(noTracks),
         "no track-table entry points inside the disk"},
        {"tracks without a readable record", BuildDisk(emptyTracks),
         "no track holds a readable record"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult run = RunInfo(c.bytes);
        // A verdict is not an error: the status is 0, stderr stays empty, and the plan is still
        // printed.
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        const std::vector<std::string> lines = Lines(run.out);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[1], "disk 0 does not look like a D88 image: " + c.reason);
        // What can be printed still is.
        EXPECT_TRUE(HasLine(lines, "what d88cut would write from disk 0:")) << run.out;
    }
}

TEST(InfoTextTest, SaysWhenTheFileHoldsMoreDisksThanItReads) {
    // With 64 disks, all are read and no note appears. With 66, only the first 64 are read and the
    // second line says so.
    for (const int disks : {64, 66}) {
        SCOPED_TRACE(disks);
        std::vector<Disk> many(static_cast<std::size_t>(disks));
        const RunResult run = RunInfo(BuildImage(many));
        EXPECT_EQ(run.status, 0);
        const std::vector<std::string> lines = Lines(run.out);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], "64 disks");
        EXPECT_EQ(lines[1] == "the file holds more than 64 disks; d88info reads the first 64",
                  disks > 64)
            << lines[1];
    }
}

TEST(InfoTextTest, SaysWhenEveryByteReadOfAShortItemIsZero) {
    Disk disk = Standard2D(true);
    // The two sectors MUS06 still finds are zeroed and the third is removed, so the bytes read are
    // all 0x00, just like the zero fill.
    MustFind(disk, 27, 12).data.assign(256, 0x00);
    MustFind(disk, 27, 13).data.assign(256, 0x00);
    MustRemove(disk, 27, 14);
    const RunResult run = RunInfo(BuildDisk(disk));
    EXPECT_NE(
        ItemLine(Lines(run.out), "MUS06")
            .find(": cut short, 512 of 768 bytes read, the rest zeros, every byte read 0x00;"),
        std::string::npos)
        << run.out;
}

TEST(InfoTextTest, NamesTheMarkedSectorsOfAnItem) {
    Disk disk = Standard2D(true);
    // R 4 gets a data CRC error and R 3 the deleted mark 0x20, both within MUS01.
    MustFind(disk, 27, 4).status = 0xB0;
    MustFind(disk, 27, 3).deleted = 0x20;
    const RunResult run = RunInfo(BuildDisk(disk));
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> lines = Lines(run.out);
    const auto item = std::find(lines.begin(), lines.end(),
                                "  MUS01   512 bytes, track 27 C 13 H 1 R 3 to track 27 C 13 H 1 R "
                                "4: cut whole; 2 of its sectors are marked, so its bytes may not "
                                "be what was written");
    ASSERT_NE(item, lines.end()) << run.out;
    ASSERT_GE(lines.end() - item, 3);
    // The marked sectors follow the item line in R order, before the next item begins.
    EXPECT_EQ(item[1], "    track 27 C 13 H 1 R 3: deleted mark 0x20");
    EXPECT_EQ(item[2], "    track 27 C 13 H 1 R 4: data CRC error");
    EXPECT_EQ(item[3].rfind("  MUS02 ", 0), 0u);
}

TEST(InfoTextTest, SaysWhatD88CutWouldWriteOfEachItem) {
    // The line of the item that each damage leaves not whole.
    const std::map<std::string, std::string> expected = {
        {"track 2 missing",
         "  PROG  32768 bytes, track 2 C 1 H 0 R 1 to track 9 C 4 H 1 R 16: skipped; "
         "track 2 is not in the image; 112 later sectors of PROG are on the disk"},
        {"PROG stops at a missing track",
         "  PROG  32768 bytes, track 2 C 1 H 0 R 1 to track 9 C 4 H 1 R 16: cut short, 28672 of "
         "32768 bytes read, the rest zeros; track 9 is not in the image"},
        {"the last sector of MUS06 missing",
         "  MUS06   768 bytes, track 27 C 13 H 1 R 12 to track 27 C 13 H 1 R 14: cut short, 512 of "
         "768 bytes read, the rest zeros; "
         "track 27 C 13 H 1 R 14 N 1 not found"},
        {"MUS07 missing its sector on track 28",
         "  MUS07   768 bytes, track 27 C 13 H 1 R 15 to track 28 C 14 H 0 R 1: cut short, 512 of "
         "768 bytes read, the rest zeros; "
         "track 28 C 14 H 0 R 1 N 1 not found"},
        {"a first sector shorter than 256 bytes",
         "  MUS02   256 bytes, track 27 C 13 H 1 R 5 to track 27 C 13 H 1 R 5: skipped; track 27 C "
         "13 H 1 R 5 N 1 holds 255 of 256 bytes"},
        {"a first sector of the wrong size code",
         "  OP     3840 bytes, track 29 C 14 H 1 R 1 to track 29 C 14 H 1 R 15: skipped; track 29 "
         "C 14 H 1 R 1: R 1 is there with N 2 (256 bytes); d88cut reads N 1; 14 later sectors of "
         "OP are on the disk"},
    };
    struct Case {
        std::string what;
        std::function<void(Disk&)> change;
        std::string item;
        std::string line;
    };
    // There is one case of its own plus one per Damages() entry. expected.at throws if a damage
    // has no line in the map, and that fails the test.
    std::vector<Case> cases = {
        {"a sector on the wrong side", [](Disk& d) { MustFind(d, 29, 15).h = 0; }, "OP",
         "  OP     3840 bytes, track 29 C 14 H 1 R 1 to track 29 C 14 H 1 R 15: cut short, 3584 of "
         "3840 bytes read, the rest zeros; "
         "track 29 C 14 H 1 R 15 N 1 not found"},
    };
    for (const Damage& damage : Damages()) {
        cases.push_back({damage.what, damage.change, damage.item, expected.at(damage.what)});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Disk disk = Standard2D(true);
        c.change(disk);
        TempDir cwd;
        const std::string image = cwd.File("image.d88");
        WriteFile(image, BuildDisk(disk));
        // d88info runs as its own process on the image written to the case's folder.
        const RunResult info = RunProcess(D88InfoPath(), {"d88info", image}, cwd.Path());
        ASSERT_EQ(info.status, 0);
        const std::vector<std::string> lines = Lines(info.out);
        EXPECT_EQ(ItemLine(lines, c.item), c.line);

        // d88cut, on the same image, writes exactly the items not skipped.
        const RunResult cut = RunD88CutProcess({D88CutPath(), image}, cwd.Path());
        ASSERT_EQ(cut.status, 0);
        const Plan plan = MakePlan();
        for (std::int32_t i = 0; i < plan.count; ++i) {
            const std::string name = plan.items[i].name;
            const std::string line = ItemLine(lines, name);
            // Every item other than the damaged one must still be cut whole.
            if (name != c.item) {
                EXPECT_NE(line.find(": cut whole"), std::string::npos) << line;
            }
            // A file exists for an item exactly when d88info does not call that item skipped, so
            // an item that is cut short is still written.
            EXPECT_EQ(Exists(cwd.File(name)), line.find(": skipped") == std::string::npos) << line;
        }
    }
}

TEST(InfoTextTest, ImagesWithoutADisk0SkipEveryItem) {
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty file", {}},
        {"a partial header", Bytes(kDiskHeaderSize - 1, 0x41)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult run = RunInfo(c.bytes);
        EXPECT_EQ(run.status, 0);
        const std::vector<std::string> lines = Lines(run.out);
        // The lines are "0 disks", the verdict, the plan heading, one line per plan item, and the
        // closing summary.
        ASSERT_EQ(lines.size(), 4u + kPlanSize) << run.out;
        EXPECT_EQ(lines.back(), "d88put can put back none of the items");
        EXPECT_EQ(lines[0], "0 disks");
        EXPECT_EQ(lines[1],
                  "disk 0 does not look like a D88 image: the file is shorter than a disk header");
        // With no disk 0, every item from PROG, the first, to MUS09, the last, is skipped for that
        // reason.
        EXPECT_EQ(lines[3],
                  "  PROG  32768 bytes, track 2 C 1 H 0 R 1 to track 9 C 4 H 1 R 16: skipped; "
                  "there is no disk 0");
        EXPECT_EQ(lines.at(lines.size() - 2),
                  "  MUS09   512 bytes, track 28 C 14 H 0 R 5 to track 28 C 14 H 0 R 6: skipped; "
                  "there is no disk 0");
    }
}

}  // namespace
}  // namespace d88test
