// The whole run of d88cut: which items it cuts, what their files hold, and
// what it says.

#include "cut/cut.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cut/run_d88cut.h"
#include "system/system.h"
#include "tests/test_support.h"

namespace d88test {
namespace {

using namespace d88builder;
using namespace d88image;
using namespace d88cut;
using d88plan::kCutBufferSize;
using d88plan::PlanItem;

// An item of `length` bytes after `skip`, from track 0, C 0 H 0 R 1.
PlanItem OddItem(const char* name, std::int32_t skip, std::int32_t length) {
    // Zero-initialised, so every field not set below, such as the track, C and H, starts at 0.
    // snprintf truncates a long name to fit item.name and always terminates it.
    PlanItem item = {};
    std::snprintf(item.name, sizeof item.name, "%s", name);
    item.r = 1;
    item.n = 1;
    item.skip = skip;
    item.length = length;
    return item;
}

bool Cut(const PlanItem& item, CutRun& run) {
    // Only kSkipped counts as false. An item whose file could not be written still returns true;
    // SaysWhyTheTemporaryFileCouldNotBeMade relies on this.
    return CutItem(run, item).result != d88plan::ItemResult::kSkipped;
}

bool Cut(const PlanItem& item) {
    // A fresh English run for each call, so nothing recorded by one cut is seen by the next.
    CutRun run(d88words::Language::kEnglish);
    return Cut(item, run);
}

// `count` whole sectors of a Standard2D disk from an absolute sector on.
Bytes Sectors(int first, int count) {
    // Standard2D has 16 sectors a track, with R counting from 1. Absolute sector 464 is therefore
    // track 29 R 1, since 464 / 16 = 29 and 464 % 16 + 1 = 1.
    Bytes out;
    for (int s = first; s < first + count; ++s) {
        const Bytes data = SectorData(s / 16, s % 16 + 1);
        out.insert(out.end(), data.begin(), data.end());
    }
    return out;
}

struct Item {
    std::string name;
    Bytes content;
};

// What the run writes from an untouched Standard2D disk, in order.
std::vector<Item> FullPlan() {
    std::vector<Item> items;
    for (const ExpectedItem& item : ExpectedPlan()) {
        // The item length is in bytes, and each sector holds 256. A 512-byte item thus takes 2
        // sectors from item.sector on.
        items.push_back({item.name, Sectors(item.sector, item.length / 256)});
    }
    return items;
}

std::string ProgressLines(const std::vector<Item>& items) {
    std::string lines;
    for (const Item& item : items) {
        // This is the line the run prints on standard output for each item, in plan order.
        lines += "cutting ... " + item.name + "\n";
    }
    return lines;
}

void RemoveItem(std::vector<Item>& items, const std::string& name) {
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (it->name == name) {
            items.erase(it);
            return;
        }
    }
    // Reached only when no item has the name. FAIL() records a fatal failure and returns from this
    // helper, not from the test.
    FAIL() << "no item " << name;
}

Bytes& Content(std::vector<Item>& items, const std::string& name) {
    for (Item& item : items) {
        if (item.name == name) {
            return item.content;
        }
    }
    // Content must return a reference, so a missing name throws. Google Test reports the exception
    // as a failure of the test.
    throw std::runtime_error("no item " + name);
}

// Each case changes disk 0 of a two-disk image and edits the expected list of items to match. It
// then runs d88cut as a process in a folder of its own. The checks cover the status, the progress
// lines, the summary on stderr, each file's bytes, the folder listing, and that the image is left
// untouched.
TEST(CutTest, WritesEachItemThatCanBeRead) {
    // What the summary line says of the items that were not cut whole; ""
    // for a whole run, "nothing" for a run that cut nothing.
    struct Case {
        std::string what;
        std::function<void(Disk&)> change;
        std::function<void(std::vector<Item>&)> expect;
        std::string summary;
    };
    std::vector<Case> cases = {
        {"every sector present", [](Disk&) {}, [](std::vector<Item>&) {}, ""},
        {"MUS03 missing keeps the numbering", [](Disk& d) { MustRemove(d, 27, 6); },
         [](std::vector<Item>& items) { RemoveItem(items, "MUS03"); }, "MUS03 skipped"},
        {"PROG and OP missing, MUS00 short",
         [](Disk& d) {
             MustRemove(d, 2, 1);
             MustRemove(d, 29, 1);
             MustRemove(d, 27, 2);
         },
         [](std::vector<Item>& items) {
             RemoveItem(items, "PROG");
             RemoveItem(items, "OP");
             Bytes& mus00 = Content(items, "MUS00");
             std::fill(mus00.begin() + 256, mus00.end(), 0);
         },
         "PROG skipped, OP skipped, MUS00 cut short (256 of 512 bytes read, the rest zeros)"},
        {"no disk 0 tracks at all", [](Disk& d) { d.tracks.clear(); },
         [](std::vector<Item>& items) { items.clear(); }, "nothing"},
    };
    // Each Damage names an item and how many bytes of it stay readable. A read of 0 means the item
    // is skipped and has no file. A read above 0 means the item is cut short and zero-filled past
    // that point. For example, 256 read of a 512-byte item gives "X cut short (256 of 512 bytes
    // read, the rest zeros)".
    for (const Damage& damage : Damages()) {
        const std::string& name = damage.item;
        const int read = damage.read;
        std::string summary = name + " skipped";
        for (const ExpectedItem& item : ExpectedPlan()) {
            if (item.name == name && read > 0) {
                summary = name + " cut short (" + std::to_string(read) + " of " +
                          std::to_string(item.length) + " bytes read, the rest zeros)";
            }
        }
        cases.push_back({damage.what, damage.change,
                         [name, read](std::vector<Item>& items) {
                             if (read == 0) {
                                 RemoveItem(items, name);
                             } else {
                                 Bytes& content = Content(items, name);
                                 std::fill(content.begin() + read, content.end(), 0);
                             }
                         },
                         summary});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only disk 0 is changed. The second, untouched disk proves that the files come from disk
        // 0 alone.
        Disk disk = Standard2D(true);
        c.change(disk);
        std::vector<Item> items = FullPlan();
        c.expect(items);

        TempDir work;
        // A folder apart from the image's, so its listing holds only what the run wrote.
        TempDir cwd;
        const std::string image = work.File("image.d88");
        WriteFile(image, BuildImage({disk, Standard2D()}));
        const Bytes before = ReadFile(image);
        const RunResult run = RunD88CutProcess({D88CutPath(), image}, cwd.Path());

        // A run that writes no file fails.
        EXPECT_EQ(run.status, items.empty() ? 1 : 0);
        EXPECT_EQ(run.out, ProgressLines(items));
        EXPECT_EQ(run.err, c.summary.empty() ? ""
                           : c.summary == "nothing"
                               // A disk 0 with no track at all is a blank disk, not "no D88".
                               ? "d88cut: nothing was cut; disk 0 is unformatted: it stores no "
                                 "track; d88info " +
                                     image + " tells more\n"
                               : NotWholeLine(image, c.summary));
        std::vector<std::string> names;
        for (const Item& item : items) {
            names.push_back(item.name);
            EXPECT_EQ(ReadFile(cwd.File(item.name)), item.content) << item.name;
        }
        // The names are sorted before being compared with the folder's listing.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(cwd.List(), names);
        // Cutting leaves the image's bytes as they were.
        EXPECT_EQ(ReadFile(image), before);
    }
}

// The older OP is longer than the new one. An equal result shows the file was replaced whole, with
// no tail of 'x' bytes left past the new 3,840 bytes: 15 sectors from absolute 464, track 29 R 1
// to 15.
TEST(CutTest, ReplacesAnExistingFile) {
    TempDir cwd;
    WriteFile(cwd.File("image.d88"), BuildDisk(Standard2D()));
    WriteFile(cwd.File("OP"), Bytes(10000, 'x'));
    const RunResult run = RunD88CutProcess({D88CutPath(), "image.d88"}, cwd.Path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ReadFile(cwd.File("OP")), Sectors(464, 15));
}

// The other items, whole, after a run in which `name` could not be written.
void ExpectTheOthersWhole(const TempDir& cwd, const std::string& name) {
    for (const Item& item : FullPlan()) {
        if (item.name != name) {
            EXPECT_EQ(ReadFile(cwd.File(item.name)), item.content) << item.name;
        }
    }
}

// A folder named OP cannot be replaced by a file. The run reports this once, goes on with the
// other items, fails with status 1, and leaves the folder and its content alone.
TEST(CutTest, ReportsAnOutputThatCannotBeCreatedAndGoesOn) {
    TempDir cwd;
    WriteFile(cwd.File("image.d88"), BuildDisk(Standard2D()));
    std::filesystem::create_directory(cwd.File("OP"));
    WriteFile(cwd.File("OP/inside"), Bytes(2, 'i'));
    const RunResult run = RunD88CutProcess({D88CutPath(), "image.d88"}, cwd.Path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, ProgressLines(FullPlan()));
    EXPECT_EQ(run.err, "d88cut: cannot write OP: Is a directory\n");
    ExpectTheOthersWhole(cwd, "OP");
    EXPECT_TRUE(std::filesystem::is_directory(cwd.File("OP")));
    EXPECT_EQ(ReadFile(cwd.File("OP/inside")), Bytes(2, 'i'));
    // Nothing but the items and the image: no temporary file is left.
    EXPECT_EQ(cwd.List().size(), 13u);
}

// noOp lacks track 29, where OP lies, so OP is skipped. When an older OP is present, the summary
// warns that the OP in the folder is not from this run. Inputs that are not D88 images get the
// not-a-D88 line, and the status is 1 exactly when the message says nothing was cut.
TEST(CutTest, SaysWhenNotEveryItemWasCutWhole) {
    const Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                       0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    Disk noOp = Standard2D();
    noOp.tracks.erase(29);
    const struct {
        const char* what;
        Bytes image;
        bool olderOp;
        std::string err;
    } cases[] = {
        {"OP skipped, an older OP in the folder", BuildDisk(noOp), true,
         NotWholeLine("image.d88", "OP skipped (the OP here is from an earlier run)")},
        {"OP skipped, none before", BuildDisk(noOp), false,
         NotWholeLine("image.d88", "OP skipped")},
        {"a PNG picture", png, false,
         NotD88Line("image.d88", "the file is shorter than a disk header")},
        {"an empty file",
         {},
         false,
         NotD88Line("image.d88", "the file is shorter than a disk header")},
        {"text", Bytes(3000, 'a'), true,
         NotD88Line("image.d88", "no track-table entry points inside the disk")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir cwd;
        WriteFile(cwd.File("image.d88"), c.image);
        if (c.olderOp) {
            WriteFile(cwd.File("OP"), Bytes(10, 'x'));
        }
        const RunResult run = RunD88CutProcess({D88CutPath(), "image.d88"}, cwd.Path());
        // A run that writes no file fails.
        EXPECT_EQ(run.status, c.err.find("nothing was cut") == std::string::npos ? 0 : 1);
        EXPECT_EQ(run.err, c.err);
        if (c.olderOp) {
            EXPECT_EQ(ReadFile(cwd.File("OP")), Bytes(10, 'x'));
        }
        if (c.err.find("nothing was cut") != std::string::npos) {
            // A run that cut nothing leaves only the image, plus the older OP where there was one.
            EXPECT_EQ(cwd.List().size(), c.olderOp ? 2u : 1u) << "a file written";
        }
    }
}

// PROG is a link to an existing file, OP is a link to a missing one, and MUS00 is a second hard
// name of another file. After the run, symlink_status, which does not follow links, must find a
// plain file under each name. Unchanged targets show that each name was replaced rather than
// written through.
TEST(CutTest, ReplacesALinkAndNeverWritesThroughIt) {
#ifdef _WIN32
    GTEST_SKIP() << "making symbolic links needs a privilege on Windows";
#endif
    TempDir elsewhere;
    TempDir cwd;
    WriteFile(cwd.File("image.d88"), BuildDisk(Standard2D()));
    WriteFile(elsewhere.File("target"), Bytes(5, 't'));
    std::filesystem::create_symlink(elsewhere.File("target"), cwd.File("PROG"));
    std::filesystem::create_symlink(elsewhere.File("dangling"), cwd.File("OP"));
    // A second name of the same file keeps its bytes.
    WriteFile(elsewhere.File("held"), Bytes(3, 'h'));
    std::filesystem::create_hard_link(elsewhere.File("held"), cwd.File("MUS00"));
    const RunResult run = RunD88CutProcess({D88CutPath(), "image.d88"}, cwd.Path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadFile(elsewhere.File("target")), Bytes(5, 't'));
    EXPECT_EQ(ReadFile(elsewhere.File("held")), Bytes(3, 'h'));
    // No "dangling" file appeared, so nothing was created through the link to a missing file.
    EXPECT_EQ(elsewhere.List(), (std::vector<std::string>{"held", "target"}));
    for (const char* name : {"PROG", "OP", "MUS00"}) {
        EXPECT_TRUE(
            std::filesystem::is_regular_file(std::filesystem::symlink_status(cwd.File(name))))
            << name;
    }
    // No item has an empty name, so all twelve items are checked.
    ExpectTheOthersWhole(cwd, "");
}

// With a 20,480-byte limit, only PROG fails to write. Where an older file stood under every name,
// the older PROG is kept and the message says so. Without one, no PROG is left at all.
TEST(CutTest, AFullDiskKeepsTheOlderFileAndLeavesNoTemporaryFile) {
    if (!kCanLimitFileSize) {
        GTEST_SKIP() << "needs a limit on the size of the files a process writes";
    }
    // PROG is the one item larger than the limit; the rest still fit.
    const struct {
        const char* what;
        bool older;
        std::string err;
    } cases[] = {
        {"no files before", false, "d88cut: cannot write PROG: File too large\n"},
        {"older files under every name", true,
         "d88cut: cannot write PROG: File too large; the PROG already here is unchanged\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir cwd;
        WriteFile(cwd.File("image.d88"), BuildDisk(Standard2D()));
        std::vector<std::string> names = {"image.d88"};
        for (const Item& item : FullPlan()) {
            if (c.older) {
                WriteFile(cwd.File(item.name), Bytes(100, 'x'));
            }
            // PROG is listed only when an older PROG existed, since the failed write leaves no
            // file of its own behind.
            if (c.older || item.name != "PROG") {
                names.push_back(item.name);
            }
        }
        std::sort(names.begin(), names.end());
        RunOptions options;
        options.fileSizeLimit = 20480;
        const RunResult run = RunD88CutProcess({D88CutPath(), "image.d88"}, cwd.Path(), options);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, ProgressLines(FullPlan()));
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(cwd.List(), names);
        if (c.older) {
            EXPECT_EQ(ReadFile(cwd.File("PROG")), Bytes(100, 'x'));
        }
        ExpectTheOthersWhole(cwd, "PROG");
    }
}

// With a 1,024-byte limit, PROG fails while being written and OP fails only at close. Both names
// stay absent, leaving 11 entries: the image and the other 10 items.
TEST(CutTest, AWriteThatFailsOnlyAtCloseKeepsTheName) {
    if (!kCanLimitFileSize) {
        GTEST_SKIP() << "needs a limit on the size of the files a process writes";
    }
    // OP's 3,840 bytes fit the stream's buffer and fail only when it is
    // flushed at close; the MUS items fit under the limit.
    TempDir cwd;
    WriteFile(cwd.File("image.d88"), BuildDisk(Standard2D()));
    RunOptions options;
    options.fileSizeLimit = 1024;
    const RunResult run = RunD88CutProcess({D88CutPath(), "image.d88"}, cwd.Path(), options);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(
        run.err,
        "d88cut: cannot write PROG: File too large\nd88cut: cannot write OP: File too large\n");
    EXPECT_FALSE(Exists(cwd.File("OP")));
    EXPECT_FALSE(Exists(cwd.File("PROG")));
    EXPECT_EQ(cwd.List().size(), 11u);
}

// An item named like the image would replace it, so the whole run is refused before anything is
// printed or written. The hard-link case gives the image as disk.d88, yet the refusal names MUS03:
// the match follows the file itself, not the name given on the command line.
TEST(CutTest, NeverReplacesTheImageItself) {
    const struct {
        const char* what;
        std::string name;  // the item named like the image
        bool hardLink;
    } cases[] = {
        {"the image named OP", "OP", false},
        {"the image named PROG", "PROG", false},
        {"the image named MUS09", "MUS09", false},
        {"a hard link to the image named MUS03", "MUS03", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir cwd;
        const Bytes image = BuildDisk(Standard2D());
        std::string given = c.name;
        if (c.hardLink) {
            WriteFile(cwd.File("disk.d88"), image);
            std::filesystem::create_hard_link(cwd.File("disk.d88"), cwd.File(c.name));
            given = "disk.d88";
        } else {
            WriteFile(cwd.File(c.name), image);
        }
        const std::vector<std::string> before = cwd.List();
        const RunResult run = RunD88CutProcess({D88CutPath(), given}, cwd.Path());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "d88cut: " + c.name +
                               " in this folder is the image itself, which cutting would replace; "
                               "run d88cut in another folder\n");
        EXPECT_EQ(cwd.List(), before);
        EXPECT_EQ(ReadFile(cwd.File(c.name)), image);
    }
}

// With track 2 gone, PROG is skipped. The summary then names the image in the platform's quoting,
// because of the spaces and parentheses.
TEST(CutTest, TheSummaryQuotesAPathForTheShell) {
    TempDir cwd;
    Disk disk = Standard2D();
    disk.tracks.erase(2);
    WriteFile(cwd.File("my disk (1).d88"), BuildDisk(disk));
    const RunResult run = RunD88CutProcess({D88CutPath(), "my disk (1).d88"}, cwd.Path());
    EXPECT_EQ(run.status, 0);
#ifdef _WIN32
    const std::string quoted = "\"my disk (1).d88\"";
#else
    const std::string quoted = "'my disk (1).d88'";
#endif
    EXPECT_EQ(run.err, "d88cut: not every item was cut whole: PROG skipped; d88info " + quoted +
                           " tells why\n");
}

// 3 signals times 6 delays, from 0 to 2,500 µs in steps of 500, make 18 runs. Each run is either
// killed by the signal or finishes with status 0 before the signal arrives. 13 entries is the
// image plus 12 names, so no temporary file is left.
TEST(CutTest, AStopRemovesTheTemporaryFileAndKeepsOlderFilesWhole) {
#ifdef _WIN32
    GTEST_SKIP() << "signals are a POSIX system's";
#else
    // Stopped at moments spread over the run, d88cut leaves each item's name
    // with its older file or a whole new one, and no temporary file.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        for (unsigned delay = 0; delay < 3000; delay += 500) {
            SCOPED_TRACE(std::to_string(signal) + " after " + std::to_string(delay) + " us");
            TempDir cwd;
            WriteFile(cwd.File("image.d88"), BuildDisk(Standard2D()));
            for (const Item& item : FullPlan()) {
                WriteFile(cwd.File(item.name), Bytes(100, 'x'));
            }
            RunOptions options;
            options.stopSignal = signal;
            options.stopAfterMicroseconds = delay;
            const RunResult run =
                RunD88CutProcess({D88CutPath(), "image.d88"}, cwd.Path(), options);
            EXPECT_TRUE(run.signal == signal || run.status == 0) << run.status << " " << run.signal;
            EXPECT_EQ(cwd.List().size(), 13u);
            for (const Item& item : FullPlan()) {
                const Bytes now = ReadFile(cwd.File(item.name));
                EXPECT_TRUE(now == Bytes(100, 'x') || now == item.content) << item.name;
            }
        }
    }
#endif
}

// SIGXFSZ ends the process without flushing at exit. PROG's progress line on stdout is the only
// line, which shows it was written out before PROG's file was.
TEST(CutTest, ALogHoldsEachLineBeforeItsFileIsWritten) {
#ifdef _WIN32
    GTEST_SKIP() << "needs a limit on the size of the files a process writes";
#else
    // Writing PROG past the limit kills the process, as a SIGKILL would:
    // nothing is flushed at exit, yet the log already holds PROG's line.
    TempDir cwd;
    WriteFile(cwd.File("image.d88"), BuildDisk(Standard2D()));
    RunOptions options;
    options.fileSizeLimit = 20480;
    options.fileSizeKills = true;
    const RunResult run = RunD88CutProcess({D88CutPath(), "image.d88"}, cwd.Path(), options);
    EXPECT_EQ(run.signal, SIGXFSZ);
    EXPECT_EQ(run.out, "cutting ... PROG\n");
#endif
}

// Both cases end with status 1. With standard output unwritable, every file is still cut, but the
// run fails and says why on stderr. With both streams joined, the error for OP appears right after
// OP's progress line, so each line reaches the stream when it happens.
TEST(CutTest, LostOutputFailsAndOneStreamReadsInOrder) {
    std::string ordered;
    for (const Item& item : FullPlan()) {
        ordered += "cutting ... " + item.name + "\n";
        if (item.name == "OP") {
            ordered += "d88cut: cannot write OP: Is a directory\n";
        }
    }
    RunOptions lost;
    lost.unwritableOutput = true;
    RunOptions combined;
    combined.combineOutput = true;
    const struct {
        const char* what;
        RunOptions options;
        bool blockOp;
        std::string out;
        std::string err;
    } cases[] = {
#ifdef _WIN32
        // The C runtime flushes as it goes and keeps no reason for it.
        {"lost standard output", lost, false, "",
         "d88cut: cannot write the output: Input/output error\n"},
#else
        {"lost standard output", lost, false, "",
         "d88cut: cannot write the output: No space left on device\n"},
#endif
        {"one stream, in the order things happened", combined, true, ordered, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir cwd;
        WriteFile(cwd.File("image.d88"), BuildDisk(Standard2D()));
        if (c.blockOp) {
            std::filesystem::create_directory(cwd.File("OP"));
        }
        const RunResult run = RunD88CutProcess({D88CutPath(), "image.d88"}, cwd.Path(), c.options);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
        ExpectTheOthersWhole(cwd, "OP");
    }
}

TEST(CutTest, SaysWhenDiskZeroHoldsNoItemsFirstSector) {
    Disk disk = Standard2D();
    for (const ExpectedItem& item : ExpectedPlan()) {
        // This uses the same mapping as Sectors, absolute sector to track and R, to remove the
        // first sector of every item.
        MustRemove(disk, item.sector / 16, item.sector % 16 + 1);
    }
    TempDir cwd;
    WriteFile(cwd.File("image.d88"), BuildDisk(disk));
    const RunResult run = RunD88CutProcess({D88CutPath(), "image.d88"}, cwd.Path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "d88cut: nothing was cut; disk 0 holds no item's first sector; d88info image.d88 "
              "tells why\n");
    // Nothing was cut, so the folder holds the image alone and no progress line is printed.
    EXPECT_EQ(cwd.List(), std::vector<std::string>{"image.d88"});
}

TEST(CutTest, ARecordR0InFrontOfTheItemsSectorsChangesNothing) {
    Disk disk = Standard2D(true);
    // A sector R 0 is put at the start of each of the item tracks 2, 27 and 29, with C = track / 2
    // and H = track % 2. Track 27, for example, gets C 13 H 1 R 0. Identical output shows the
    // items' sectors are found by their IDs, not by their place in the track.
    for (const int track : {2, 27, 29}) {
        disk.tracks[track].insert(disk.tracks[track].begin(),
                                  Record(track / 2, track % 2, 0, 1, Bytes(256, 0xAA)));
    }
    TempDir work;
    WriteFile(work.File("image.d88"), BuildDisk(disk));
    TempDir cwd;
    const RunResult run = RunD88CutProcess({D88CutPath(), work.File("image.d88")}, cwd.Path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    for (const Item& item : FullPlan()) {
        EXPECT_EQ(ReadFile(cwd.File(item.name)), item.content) << item.name;
    }
}

// The message counts marked sectors, not marks. Track 2 R 5 carries both a status and a deleted
// mark but counts once, which with track 3 R 1 and track 9 R 16 gives PROG's 3. A marked item is
// still cut whole, and the status stays 0.
TEST(CutTest, AnItemCutWholeFromMarkedSectorsIsToldSo) {
    // MUS01 reads track 27 R 3 and 4; PROG reads tracks 2 to 9.
    Disk disk = Standard2D(true);
    MustFind(disk, 27, 4).status = 0xB0;
    MustFind(disk, 2, 5).status = 0x10;
    MustFind(disk, 2, 5).deleted = 0x10;
    MustFind(disk, 3, 1).deleted = 0x10;
    MustFind(disk, 9, 16).status = 0xA0;
    TempDir work;
    const std::string image = work.File("image.d88");
    WriteFile(image, BuildDisk(disk));
    const std::string english =
        "d88cut: PROG cut whole, but 3 of its sectors are marked, first track 2 R 5 with "
        "deleted data: their bytes may not be what was written; d88info " +
        image +
        " tells which\n"
        "d88cut: MUS01 cut whole, but track 27 R 4 has a data CRC error: its bytes may not be "
        "what was written\n";
    TempDir cwd;
    const RunResult run = RunD88CutProcess({D88CutPath(), image}, cwd.Path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, ProgressLines(FullPlan()));
    EXPECT_EQ(run.err, english);
    // All 12 items are written despite their marks.
    EXPECT_EQ(cwd.List().size(), 12u);
#ifndef _WIN32
    RunOptions japanese;
    japanese.environment = {"LANG=ja_JP.UTF-8"};
    TempDir again;
    const RunResult ja = RunD88CutProcess({D88CutPath(), image}, again.Path(), japanese);
    EXPECT_EQ(ja.status, 0);
    // The second stderr line is MUS01's, which shows LANG selects the Japanese text.
    EXPECT_EQ(Lines(ja.err).at(1),
              "d88cut: MUS01 は完全に切り出しましたが、トラック 27 R 4 に データ CRC エラー "
              "の印があります。そのバイトは書き込まれたとおりでないかもしれません");
#endif
}

// RunD88Cut is called twice in one process. The second call succeeds only if the failure of the
// first left nothing behind, and afterwards g_outFile is back to nullptr.
TEST(CutTest, ASecondRunInTheSameProcessKnowsNothingOfTheFirst) {
    TempDir work;
    TempDir cwd;
    WriteFile(work.File("image.d88"), BuildDisk(Standard2D()));
    // A folder named PROG cannot be replaced by its file: the first run fails.
    std::filesystem::create_directory(cwd.File("PROG"));
    const std::vector<std::string> argv = {"d88cut", work.File("image.d88")};
    EXPECT_EQ(RunInThisProcess(d88cut::RunD88Cut, argv, cwd.Path()), 1);
    // The empty folder is removed so PROG can be written this time.
    std::filesystem::remove(cwd.File("PROG"));
    EXPECT_EQ(RunInThisProcess(d88cut::RunD88Cut, argv, cwd.Path()), 0);
    EXPECT_EQ(cwd.List().size(), 12u);
    EXPECT_EQ(g_outFile, nullptr);
}

// Runs CutItem itself, in a folder of its own.
class CutItemTest : public ::testing::Test {
protected:
    // CutItem reads the global g_image and writes relative names. SetUp therefore opens the image,
    // selects disk 0, sets sectors 1 to 16, and moves into cwd, keeping the previous folder so it
    // can be restored.
    void SetUp() override {
        WriteFile(work.File("image.d88"), BuildDisk(Standard2D(true)));
        ASSERT_TRUE(g_image.Open(work.File("image.d88").c_str()));
        ASSERT_TRUE(g_image.SelectDisk(0));
        g_image.SetSectorRange(1, 16);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(cwd.Path());
    }
    // TearDown undoes SetUp in reverse order: the working folder first, then g_image.
    void TearDown() override {
        std::filesystem::current_path(previous);
        g_image.Open(nullptr);
    }

    TempDir work;
    TempDir cwd;
    std::filesystem::path previous;
};

// A skip of 300 and a length of 200 take bytes 300 to 499 of the first two sectors, track 0 R 1
// and R 2. That is all of it from the second sector, bytes 44 to 243.
TEST_F(CutItemTest, DropsTheSkippedBytes) {
    testing::internal::CaptureStdout();
    EXPECT_TRUE(Cut(OddItem("PART", 300, 200)));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "cutting ... PART\n");
    const Bytes run = Sectors(0, 2);
    EXPECT_EQ(ReadFile(cwd.File("PART")), Bytes(run.begin() + 300, run.begin() + 500));
}

// The temporary name is "." plus the item name, ".d88cut-", the process ID and a counter. With
// counter 0 taken, the run moves on to the next counter. It leaves the leftover as it was, and the
// listing of two entries shows its own temporary file is gone.
TEST_F(CutItemTest, TakesTheNextTemporaryNameWhenOneIsLeftOver) {
    // Process IDs repeat, in containers above all: a leftover of an earlier
    // run with this one's name must not stop it.
    const std::string leftover = ".PART.d88cut-" + std::to_string(d88system::ProcessId()) + "-0";
    WriteFile(cwd.File(leftover), Bytes(3, 'l'));
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Cut(OddItem("PART", 0, 256)));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(ReadFile(cwd.File("PART")), Sectors(0, 1));
    EXPECT_EQ(ReadFile(cwd.File(leftover)), Bytes(3, 'l'));
    EXPECT_EQ(cwd.List().size(), 2u);
}

// The folder "gone" does not exist, so the temporary file cannot be made. The progress line still
// comes first, then the system's reason, and writeFailed is set. Cut returns true because the item
// is not reported as skipped.
TEST_F(CutItemTest, SaysWhyTheTemporaryFileCouldNotBeMade) {
    CutRun run(d88words::Language::kEnglish);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Cut(OddItem("gone/PART", 0, 256), run));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "cutting ... gone/PART\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "d88cut: cannot write gone/PART: No such file or directory\n");
    EXPECT_TRUE(run.writeFailed);
    EXPECT_TRUE(cwd.List().empty());
}

// Any skip or length that is negative, or whose sum exceeds kCutBufferSize, is refused without
// output or a file. 256 + (kCutBufferSize - 255) is one byte over. 512 + -256 sums to 256 yet is
// still refused. INT32_MAX + INT32_MAX would overflow a 32-bit sum.
TEST_F(CutItemTest, RefusesWhatDoesNotFitTheBuffer) {
    const struct {
        const char* what;
        std::int32_t skip, length;
    } cases[] = {
        {"one byte too many", 256, kCutBufferSize - 255},
        {"negative skip", -1, 256},
        {"negative length", 0, -256},
        {"a skip and a negative length that sum to a fit", 512, -256},
        {"a sum past the largest count", INT32_MAX, INT32_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(Cut(OddItem("BIG", c.skip, c.length)));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_FALSE(Exists(cwd.File("BIG")));
    }
}

}  // namespace
}  // namespace d88test
