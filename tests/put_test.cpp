// d88put, end to end: edited files go back into a copy of the image where
// d88cut reads them, every other byte stays the image's, and each refusal
// writes nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "d88cut/version.h"
#include "put/run_d88put.h"
#include "tests/test_support.h"

namespace d88test {
namespace {

using namespace d88builder;

// What d88cut writes from the image, by name.
std::map<std::string, Bytes> CutFiles(const std::string& image) {
    TempDir cwd;
    // The status is not checked: on a damaged image the map holds whatever files d88cut did write.
    RunD88CutProcess({D88CutPath(), image}, cwd.Path());
    std::map<std::string, Bytes> files;
    for (const std::string& name : cwd.List()) {
        files[name] = ReadFile(cwd.File(name));
    }
    return files;
}

RunResult Put(const std::string& cwd, const std::vector<std::string>& args) {
    // argv[0] is the full path, which is why the usage messages expected below name D88PutPath().
    std::vector<std::string> argv = {D88PutPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProcess(D88PutPath(), argv, cwd);
}

// Each file's bytes changed, so that a file put back is told from one not.
Bytes Edited(Bytes bytes) {
    // Flips every 97th byte from index 0, so a file of n bytes changes in (n + 96) / 97 places,
    // e.g. 40 for 3840; applying it twice gives the bytes back.
    for (std::size_t i = 0; i < bytes.size(); i += 97) {
        bytes[i] = static_cast<std::uint8_t>(bytes[i] ^ 0x5A);
    }
    return bytes;
}

std::string Progress(const std::vector<std::string>& names) {
    std::string lines;
    for (const std::string& name : names) {
        // d88put prints one such line for each item it puts.
        lines += "putting ... " + name + "\n";
    }
    return lines;
}

// Puts edited copies of `names` into the image; then d88cut on NEW gives the
// edited files for those and the image's for the rest, and putting the
// image's own files back into NEW gives the image byte for byte.
void ExpectRoundTrip(const Bytes& bytes, const std::vector<std::string>& names) {
    TempDir work;
    const std::string image = work.File("image.d88");
    const std::string made = work.File("new.d88");
    WriteFile(image, bytes);
    // What d88cut reads from the untouched image, the reference for both the edits and the later
    // check.
    const std::map<std::string, Bytes> original = CutFiles(image);
    TempDir edits;
    for (const std::string& name : names) {
        WriteFile(edits.File(name), Edited(original.at(name)));
    }
    // d88put runs in the edits folder, which holds only the named items, so only those are put.
    const RunResult put = Put(edits.Path(), {image, made});
    ASSERT_EQ(put.status, 0) << put.err;
    // Progress lines must come in the order of names, so callers list names in the order d88put
    // reports them.
    EXPECT_EQ(put.out, Progress(names));
    EXPECT_EQ(put.err, "");
    EXPECT_EQ(ReadFile(image), bytes) << "the image changed";

    const std::map<std::string, Bytes> after = CutFiles(made);
    // Every item must still cut from NEW: putting may break no other item.
    ASSERT_EQ(after.size(), original.size());
    for (const auto& [name, content] : original) {
        const bool edited = std::find(names.begin(), names.end(), name) != names.end();
        EXPECT_EQ(after.at(name), edited ? Edited(content) : content) << name;
    }

    TempDir back;
    for (const std::string& name : names) {
        WriteFile(back.File(name), original.at(name));
    }
    // Putting the original bytes of the same items back into NEW must restore the image exactly,
    // which shows no byte beyond those items' data changed.
    const std::string restored = work.File("restored.d88");
    ASSERT_EQ(Put(back.Path(), {made, restored}).status, 0);
    EXPECT_EQ(ReadFile(restored), bytes) << "putting the files back did not give the image";
}

TEST(PutTest, EditedItemsGoBackWhereD88CutReadsThem) {
    // All twelve items of the plan.
    const std::vector<std::string> every = {"PROG",  "OP",    "MUS00", "MUS01", "MUS02", "MUS03",
                                            "MUS04", "MUS05", "MUS06", "MUS07", "MUS08", "MUS09"};
    ExpectRoundTrip(BuildDisk(Standard2D(true)), every);
    ExpectRoundTrip(BuildDisk(Standard2D(true)), {"OP", "MUS03"});
    // Disk 0 of two; the second disk stays as it is.
    ExpectRoundTrip(BuildImage({PlanDisk(), Standard2D()}), {"PROG", "MUS09"});
    // Dataless records in front of the real ones, and a record longer than
    // its sector, whose bytes past the first 256 stay the image's.
    Disk longer = Standard2D(true);
    MustFind(longer, 27, 6).data.resize(300, 0x77);
    ExpectRoundTrip(DatalessRecordsFirst(), {"PROG", "OP"});
    ExpectRoundTrip(BuildDisk(longer), {"MUS03"});
    // A repeated ID: the bytes go into the first record, which d88cut reads.
    Disk repeated = Standard2D(true);
    repeated.tracks[29].push_back(MustFind(repeated, 29, 5));
    ExpectRoundTrip(BuildDisk(repeated), {"OP"});
}

TEST(PutTest, OnADamagedImageTheOthersGoBackAndTheDamagedOneIsRefused) {
    for (const Damage& damage : Damages()) {
        SCOPED_TRACE(damage.what);
        Disk disk = Standard2D(true);
        damage.change(disk);
        const Bytes bytes = BuildDisk(disk);
        std::vector<std::string> whole;
        // whole is every planned item except the damaged one; those must still round-trip on the
        // damaged image.
        for (const ExpectedItem& item : ExpectedPlan()) {
            if (item.name != damage.item) {
                whole.push_back(item.name);
            }
        }
        ExpectRoundTrip(bytes, whole);

        TempDir work;
        WriteFile(work.File("image.d88"), bytes);
        TempDir cwd;
        // The damaged item's planned length sizes the file, so the refusal comes from the damage
        // rather than from a size mismatch.
        const ExpectedItem& item =
            *std::find_if(ExpectedPlan().begin(), ExpectedPlan().end(),
                          [&](const ExpectedItem& each) { return each.name == damage.item; });
        WriteFile(cwd.File(damage.item), Bytes(static_cast<std::size_t>(item.length), 1));
        const RunResult put = Put(cwd.Path(), {work.File("image.d88"), work.File("new.d88")});
        EXPECT_EQ(put.status, 1);
        EXPECT_EQ(put.out, "");
        // The first line names the image and the item, then gives the reason after "; ".
        EXPECT_EQ(
            put.err.rfind(
                "d88put: " + work.File("image.d88") + " cannot hold " + damage.item + "; ", 0),
            0u)
            << put.err;
        // And how to go on.
        const std::vector<std::string> lines = Lines(put.err);
        // Two lines: the reason, then the advice.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1],
                  "d88put: move " + damage.item + " out of this folder to put back the others");
        EXPECT_FALSE(Exists(work.File("new.d88")));
    }
}

TEST(PutTest, ACutAndAPutWithNothingEditedGiveTheImageBackEvenWhenDamaged) {
    for (const Damage& damage : Damages()) {
        SCOPED_TRACE(damage.what);
        Disk disk = Standard2D(true);
        damage.change(disk);
        TempDir work;
        const std::string image = work.File("image.d88");
        WriteFile(image, BuildDisk(disk));
        TempDir cwd;
        // d88cut may refuse part of a damaged image; only a status of -1, what StartAndWait gives
        // a run ended by a signal on POSIX systems, stops the test.
        ASSERT_NE(RunD88CutProcess({D88CutPath(), image}, cwd.Path()).status, -1);
        std::string unchanged;
        // Built from the files d88cut actually wrote, in plan order, since d88put reports each
        // file it finds unedited.
        for (const ExpectedItem& item : ExpectedPlan()) {
            if (Exists(cwd.File(item.name))) {
                unchanged += "unchanged ... " + item.name + "\n";
            }
        }
        const RunResult put = Put(cwd.Path(), {image, work.File("new.d88")});
        EXPECT_EQ(put.status, 0) << put.err;
        EXPECT_EQ(put.out, unchanged);
        EXPECT_EQ(put.err, "");
        // Nothing edited, so NEW equals the image even when it is damaged.
        EXPECT_EQ(ReadFile(work.File("new.d88")), ReadFile(image));

        // An edit beside them is put, and only it.
        WriteFile(cwd.File("MUS09"), Edited(ReadFile(cwd.File("MUS09"))));
        const RunResult edited = Put(cwd.Path(), {image, work.File("edited.d88")});
        EXPECT_EQ(edited.status, 0) << edited.err;
        EXPECT_NE(edited.out.find("putting ... MUS09\n"), std::string::npos) << edited.out;
        // OP stands in the folder unedited, so it must not be put.
        EXPECT_EQ(edited.out.find("putting ... OP"), std::string::npos) << edited.out;
        EXPECT_EQ(CutFiles(work.File("edited.d88")).at("MUS09"), ReadFile(cwd.File("MUS09")));
    }
}

TEST(PutTest, AMarkedSectorTakesTheBytesKeepsItsMarkAndIsNamed) {
    Disk disk = Standard2D(true);
    // Three of OP's sectors get marks; the expected warnings below call them data CRC error,
    // deleted and status 0x01.
    MustFind(disk, 29, 3).status = 0xB0;
    MustFind(disk, 29, 4).deleted = 0x10;
    MustFind(disk, 29, 5).status = 0x01;
    TempDir work;
    WriteFile(work.File("image.d88"), BuildDisk(disk));
    TempDir cwd;
    const Bytes op = Edited(CutFiles(work.File("image.d88")).at("OP"));
    WriteFile(cwd.File("OP"), op);
    const RunResult put = Put(cwd.Path(), {work.File("image.d88"), work.File("new.d88")});
    // The warnings do not fail the run: status stays 0.
    ASSERT_EQ(put.status, 0);
    EXPECT_EQ(put.out, "putting ... OP\n");
    EXPECT_EQ(put.err,
              "d88put: OP goes into track 29 C 14 H 1 R 3 N 1, which is marked: data CRC error; "
              "it takes the bytes and keeps its mark\n"
              "d88put: OP goes into track 29 C 14 H 1 R 4 N 1, which is marked: deleted; it "
              "takes the bytes and keeps its mark\n"
              "d88put: OP goes into track 29 C 14 H 1 R 5 N 1, which is marked: status 0x01; it "
              "takes the bytes and keeps its mark\n");
    EXPECT_EQ(CutFiles(work.File("new.d88")).at("OP"), op);
    const Bytes made = ReadFile(work.File("new.d88"));
    const Bytes image = ReadFile(work.File("image.d88"));
    // Only data bytes changed: every header, marks included, is the image's.
    std::size_t differ = 0;
    for (std::size_t i = 0; i < made.size(); ++i) {
        // Counts the differing bytes between NEW and the image.
        differ += made[i] != image[i] ? 1 : 0;
    }
    EXPECT_EQ(made.size(), image.size());
    // Only Edited's flipped bytes differ, (3840 + 96) / 97 = 40 for OP, so no header byte, mark
    // included, changed.
    EXPECT_EQ(differ, (op.size() + 96) / 97);
}

TEST(PutTest, ASecondRunInTheSameProcessKnowsNothingOfTheFirst) {
    TempDir work;
    const std::string image = work.File("image.d88");
    WriteFile(image, BuildDisk(Standard2D()));
    const Bytes op = CutFiles(image).at("OP");
    TempDir cwd;
    WriteFile(cwd.File("OP"), Bytes(10, 1));
    const std::vector<std::string> argv = {"d88put", image, work.File("new.d88")};
    // RunInThisProcess calls RunD88Put directly; this first call fails on the 10-byte OP.
    EXPECT_EQ(RunInThisProcess(d88put::RunD88Put, argv, cwd.Path()), 1);
    EXPECT_FALSE(Exists(work.File("new.d88")));
    WriteFile(cwd.File("OP"), Edited(op));
    // The second call in the same process, with a right-size edit, must succeed, so nothing from
    // the failed run may carry over.
    EXPECT_EQ(RunInThisProcess(d88put::RunD88Put, argv, cwd.Path()), 0);
    EXPECT_EQ(CutFiles(work.File("new.d88")).at("OP"), Edited(op));
}

TEST(PutTest, AReaderThatHasGoneCostsNotNew) {
    TempDir work;
    const std::string image = work.File("image.d88");
    WriteFile(image, BuildDisk(Standard2D()));
    TempDir cwd;
    WriteFile(cwd.File("OP"), Edited(CutFiles(image).at("OP")));
    RunOptions closed;
    // Standard output is a pipe with no reader, so the progress line cannot be written.
    closed.closedOutput = true;
    for (int attempt = 0; attempt < 5; ++attempt) {
        SCOPED_TRACE(attempt);
        const std::string made = work.File("new" + std::to_string(attempt) + ".d88");
        const RunResult run = RunProcess(D88PutPath(), {"d88put", image, made}, cwd.Path(), closed);
        // The failed output gives status 1 and no message, yet NEW is written whole with the edit.
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(CutFiles(made).at("OP"), ReadFile(cwd.File("OP")));
    }
}

TEST(PutTest, NamesAFileThatIsNearlyAnItemsName) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows' names know no case, so mus03 is MUS03 there";
#endif
    TempDir work;
    const std::string image = work.File("image.d88");
    WriteFile(image, BuildDisk(Standard2D()));
    const std::map<std::string, Bytes> cut = CutFiles(image);
    TempDir cwd;
    // Names near MUS03 or OP by case, suffix or copy number are reported and not read; README and
    // MUS1, further off, draw no message.
    for (const char* near : {"mus03", "MUS03.bin", "MUS03 (1)", "OP (2).d88"}) {
        WriteFile(cwd.File(near), Edited(cut.at("MUS03")));
    }
    WriteFile(cwd.File("README"), Bytes(3, 'x'));
    WriteFile(cwd.File("MUS1"), Bytes(3, 'x'));
    WriteFile(cwd.File("MUS09"), Edited(cut.at("MUS09")));
    // Sorted by byte value, names with a space quoted: "MUS03 (1)" before "MUS03.bin" because a
    // space sorts before a dot, and lowercase "mus03" last.
    const std::string lines =
        "d88put: 'MUS03 (1)' is not read: an item's file is named exactly MUS03\n"
        "d88put: MUS03.bin is not read: an item's file is named exactly MUS03\n"
        "d88put: 'OP (2).d88' is not read: an item's file is named exactly OP\n"
        "d88put: mus03 is not read: an item's file is named exactly MUS03\n";
    const RunResult put = Put(cwd.Path(), {image, work.File("new.d88")});
    EXPECT_EQ(put.status, 0);
    EXPECT_EQ(put.out, "putting ... MUS09\n");
    EXPECT_EQ(put.err, lines);
    // MUS03 stays the image's, since no file named exactly MUS03 stood there.
    EXPECT_EQ(CutFiles(work.File("new.d88")).at("MUS03"), cut.at("MUS03"));

    // Without an item's own file, the run ends as it would without them.
    std::filesystem::remove(cwd.File("MUS09"));
    // With only near names left, the run ends as in the no-item's-file refusal, after the same
    // warnings.
    const RunResult none = Put(cwd.Path(), {image, work.File("none.d88")});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, lines +
                            "d88put: no item's file stands in this folder; run d88put where PROG, "
                            "OP or MUS00 to MUS09 stand\n");
}

TEST(PutTest, HelpAndVersionAnswerAndWriteNothing) {
    TempDir cwd;
    const RunResult help = RunProcess(D88PutPath(), {"d88put", "--help"}, cwd.Path());
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(
        help.out.rfind("Usage: d88put [--disk N] [-C DIR] IMAGE NEW\nWrites NEW, a copy of the "
                       "D88 image",
                       0),
        0u)
        << help.out;
    // Help lists --, which ends the options.
    EXPECT_NE(help.out.find("  --               end the options: what follows are the files, "
                            "whatever their names\n"),
              std::string::npos);
    // --version answers even after a non-option argument.
    const RunResult version = RunProcess(D88PutPath(), {"d88put", "x", "--version"}, cwd.Path());
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "d88put " D88CUT_VERSION "\n");
    // Neither answer writes a file.
    EXPECT_TRUE(cwd.List().empty());
}

TEST(PutTest, NewThatCannotBeWrittenWholeIsNotLeftBehind) {
    if (!kCanLimitFileSize) {
        GTEST_SKIP() << "Windows has no limit on the size of a file a process writes";
    }
    TempDir work;
    const std::string image = work.File("image.d88");
    WriteFile(image, BuildDisk(Standard2D()));
    TempDir cwd;
    WriteFile(cwd.File("OP"), Edited(CutFiles(image).at("OP")));
    RunOptions limited;
    // d88put runs with a 100,000-byte file-size cap and SIGXFSZ ignored, so its write of NEW fails
    // with EFBIG, reported as File too large.
    limited.fileSizeLimit = 100000;
    const RunResult put =
        RunProcess(D88PutPath(), {"d88put", image, work.File("new.d88")}, cwd.Path(), limited);
    EXPECT_EQ(put.status, 1);
    EXPECT_EQ(put.out, "");
    EXPECT_EQ(put.err, "d88put: cannot write " + work.File("new.d88") +
                           ": File too large; nothing was written\n");
    // Only the image remains: neither NEW nor a temporary file is left.
    EXPECT_EQ(work.List(), std::vector<std::string>{"image.d88"});
}

TEST(PutTest, ASectorAcrossTheCopysBufferGoesBackWhole) {
    // Tracks 0 and 1 take the file to just short of 1,025,024 bytes, the
    // copy's buffer, so that PROG's first sector lies across its end.
    Disk disk = Standard2D(true);
    Track padding;
    for (int r = 100; r < 115; ++r) {
        padding.push_back(Record(0, 0, r, 7, Bytes(65535, 0x11)));
    }
    // 0x2B0 + 15 * (16 + 65535) + 16 * 272 = 688 + 983265 + 4352 = 988305 bytes: the value 0x2B0,
    // fifteen padding records of 65535 bytes with 16-byte headers, and sixteen sectors of 16 +
    // 256.
    const std::size_t before = 0x2B0 + 15 * (16 + 65535) + 16 * 272;
    // The last padding record takes 1025024 - 100 - 16 - 988305 - 16 = 36587 bytes, so the next
    // record's header starts 116 bytes before 1,025,024 and its data 100 before, crossing the
    // buffer's end.
    padding.push_back(Record(0, 0, 115, 7, Bytes(1025024 - 100 - 16 - before - 16, 0x22)));
    disk.tracks[0] = padding;
    ExpectRoundTrip(BuildDisk(disk), {"PROG", "OP"});
}

TEST(PutTest, AnItemFileThatCannotBeReadIsRefused) {
#ifdef _WIN32
    GTEST_SKIP() << "file modes that keep a file from being read are POSIX systems'";
#endif
    TempDir work;
    const std::string image = work.File("image.d88");
    WriteFile(image, BuildDisk(Standard2D()));
    TempDir cwd;
    WriteFile(cwd.File("OP"), Edited(CutFiles(image).at("OP")));
    namespace fs = std::filesystem;
    for (const std::string& folder : {work.Path(), cwd.Path()}) {
        // Both folders gain every permission bit, so OP's own empty mode is the only thing
        // stopping the read.
        fs::permissions(folder, fs::perms::all, fs::perm_options::add);
    }
    fs::permissions(cwd.File("OP"), fs::perms::none);
    RunOptions options;
    // As root the mode would not stop the read, so the child drops root.
    options.withoutRoot = true;
    const RunResult put =
        RunProcess(D88PutPath(), {"d88put", image, work.File("new.d88")}, cwd.Path(), options);
    EXPECT_EQ(put.status, 1);
    EXPECT_EQ(put.err, "d88put: cannot read OP: Permission denied\n");
    EXPECT_FALSE(Exists(work.File("new.d88")));
}

TEST(PutTest, EachRefusalWritesNothing) {
    TempDir work;
    const std::string image = work.File("image.d88");
    WriteFile(image, BuildDisk(Standard2D()));
    std::filesystem::create_directory(work.File("folder"));
    // A hard link gives the image a second name, for the case where NEW is that name.
    std::filesystem::create_hard_link(image, work.File("link.d88"));
    const Bytes op = CutFiles(image).at("OP");
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::pair<std::string, Bytes>> files;
        std::string err;
    };
    const std::vector<Case> cases = {
        {"a file of the wrong size",
         {image, work.File("new.d88")},
         {{"OP", Bytes(10, 1)}},
         "d88put: OP here is 10 bytes, but OP is 3840 bytes; put back only a file of that size\n"},
        {"a file of one byte",
         {image, work.File("new.d88")},
         {{"OP", Bytes(1, 1)}},
         "d88put: OP here is 1 byte, but OP is 3840 bytes; put back only a file of that size\n"},
        {"no item's file",
         {image, work.File("new.d88")},
         {{"README", Bytes(3, 1)}},
         "d88put: no item's file stands in this folder; run d88put where PROG, OP or MUS00 to "
         "MUS09 stand\n"},
        {"NEW is IMAGE",
         {image, image},
         {{"OP", op}},
         "d88put: " + image +
             " is the image itself; name a new file, so that the image stays "
             "as it is\n"},
        {"NEW is a hard link to IMAGE",
         {image, work.File("link.d88")},
         {{"OP", op}},
         "d88put: " + work.File("link.d88") +
             " is the image itself; name a new file, so that the image stays as it is\n"},
        {"NEW is a folder",
         {image, work.File("folder")},
         {{"OP", op}},
         "d88put: " + work.File("folder") +
             " is a folder; name a file to write the new image to\n"},
        {"NEW in a folder that is not there",
         {image, work.File("none/new.d88")},
         {{"OP", op}},
         "d88put: cannot write " + work.File("none/new.d88") +
             ": No such file or directory; nothing was written\n"},
        {"IMAGE cannot be opened",
         {work.File("missing.d88"), work.File("new.d88")},
         {{"OP", op}},
         "d88put: cannot open " + work.File("missing.d88") + ": No such file or directory\n"},
        {"one path",
         {image},
         {{"OP", op}},
         "Usage: " + D88PutPath() + " [--disk N] [-C DIR] IMAGE NEW\n"},
        {"three paths",
         {image, work.File("a"), work.File("b")},
         {{"OP", op}},
         "Usage: " + D88PutPath() + " [--disk N] [-C DIR] IMAGE NEW\n"},
    };
    const Bytes before = ReadFile(image);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir cwd;
        for (const auto& [name, bytes] : c.files) {
            WriteFile(cwd.File(name), bytes);
        }
        const RunResult put = Put(cwd.Path(), c.args);
        EXPECT_EQ(put.status, 1);
        EXPECT_EQ(put.out, "");
        EXPECT_EQ(put.err, c.err);
        // Every case leaves the image unchanged and makes no NEW.
        EXPECT_EQ(ReadFile(image), before);
        EXPECT_FALSE(Exists(work.File("new.d88")));
        // The folder must hold exactly the files the case put there: d88put adds none.
        EXPECT_EQ(cwd.List().size(), c.files.size()) << "a file left in the folder";
    }
    // Nothing beyond what the test made: no NEW and no temporary file from any case.
    EXPECT_EQ(work.List(), (std::vector<std::string>{"folder", "image.d88", "link.d88"}));
}

#ifndef _WIN32
TEST(PutTest, RefusesSectorsThatLieInAnotherItemsRecord) {
    // OP's track slot points into the data of MUS08's sector R 2, which
    // holds OP's fifteen records: putting either would change the other.
    Disk fake;
    for (int r = 1; r <= 15; ++r) {
        // Fifteen 256-byte sectors, C 14 H 1 R 1 to 15, each filled with its own R value.
        fake.tracks[0].push_back(Record(14, 1, r, 1, Bytes(256, static_cast<std::uint8_t>(r))));
    }
    const Bytes built = BuildDisk(fake);
    Disk disk = Standard2D();
    // MUS08's R 2 on track 28 takes the built fake disk from offset 0x2B0 onward as its data.
    MustFind(disk, 28, 2).data.assign(built.begin() + 0x2B0, built.end());
    disk.tracks.erase(29);
    // Track 29 is dropped and its slot points 272 + 16 bytes past the start of track 28, into R
    // 2's data, so OP's records are bytes MUS08 also owns.
    disk.trackOffsets[29] = static_cast<std::uint32_t>(TrackOffset(disk, 28) + 272 + 16);
    TempDir work;
    const std::string image = work.File("image.d88");
    WriteFile(image, BuildDisk(disk));
    const std::map<std::string, Bytes> cut = CutFiles(image);
    // Both overlapping items still cut: all twelve files come out.
    ASSERT_EQ(cut.size(), 12u);
    const struct {
        const char* name;
        std::string err;
    } cases[] = {
        {"OP",
         "d88put: OP goes into track 29 C 14 H 1 R 1 N 1, which lies in the record of MUS08's "
         "track 28 C 14 H 0 R 2 N 1 in " +
             image + "; putting it would change MUS08, so nothing was written\n"},
        {"MUS08",
         "d88put: MUS08 goes into track 28 C 14 H 0 R 2 N 1, which lies in the record of OP's "
         "track 29 C 14 H 1 R 1 N 1 in " +
             image + "; putting it would change OP, so nothing was written\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir cwd;
        WriteFile(cwd.File(c.name), Edited(cut.at(c.name)));
        const RunResult put = Put(cwd.Path(), {image, work.File("new.d88")});
        EXPECT_EQ(put.status, 1);
        EXPECT_EQ(put.out, "");
        EXPECT_EQ(put.err, c.err);
        // Each refusal writes no NEW.
        EXPECT_FALSE(Exists(work.File("new.d88")));
    }
}

TEST(PutTest, AStopLeavesNewAsItWasOrWholeAndNoTemporaryFile) {
    // A large image, so that the copy is under way at some of the moments.
    TempDir work;
    const std::string image = work.File("image.d88");
    // Twenty-four disks make the image large enough that some of the stop delays land mid-copy.
    WriteFile(image, BuildImage(std::vector<Disk>(24, Standard2D())));
    TempDir cwd;
    WriteFile(cwd.File("OP"), Edited(CutFiles(image).at("OP")));
    const std::string made = work.File("new.d88");
    // A run without a stop gives the whole result each stopped run is compared with.
    ASSERT_EQ(Put(cwd.Path(), {image, made}).status, 0);
    const Bytes whole = ReadFile(made);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        // Delays of 0, 2000, 4000 and 6000 microseconds for each of the three signals.
        for (unsigned delay = 0; delay < 8000; delay += 2000) {
            SCOPED_TRACE(std::to_string(signal) + " after " + std::to_string(delay) + " us");
            // NEW is reset to 100 'x' bytes each time, so an interrupted run can be told from a
            // finished one.
            WriteFile(made, Bytes(100, 'x'));
            RunOptions options;
            options.stopSignal = signal;
            options.stopAfterMicroseconds = delay;
            const RunResult run =
                RunProcess(D88PutPath(), {D88PutPath(), image, made}, cwd.Path(), options);
            // The child was either ended by the signal or had already finished with status 0.
            EXPECT_TRUE(run.signal == signal || run.status == 0) << run.status << " " << run.signal;
            const Bytes now = ReadFile(made);
            EXPECT_TRUE(now == Bytes(100, 'x') || now == whole);
            // A stop leaves no temporary file beside the image and NEW.
            EXPECT_EQ(work.List(), (std::vector<std::string>{"image.d88", "new.d88"}));
        }
    }
}

TEST(PutTest, ALargeNewIsReplacedWholeAndItsOtherNameKeepsItsBytes) {
    // Large enough (9 MB) that NEW is replaced by a swap where the system
    // has one, rather than renamed over.
    TempDir work;
    const std::string image = work.File("image.d88");
    WriteFile(image, BuildImage(std::vector<Disk>(26, Standard2D())));
    // 9u << 20 is 9,437,184 bytes of 'n'.
    const Bytes before(9u << 20, 'n');
    WriteFile(work.File("new.d88"), before);
    // held is a second name for the old NEW; it must keep the 'n' bytes, so NEW is replaced by a
    // new file, not rewritten in place.
    std::filesystem::create_hard_link(work.File("new.d88"), work.File("held"));
    TempDir cwd;
    WriteFile(cwd.File("OP"), Edited(CutFiles(image).at("OP")));
    const RunResult put = Put(cwd.Path(), {image, work.File("new.d88")});
    ASSERT_EQ(put.status, 0) << put.err;
    EXPECT_EQ(CutFiles(work.File("new.d88")).at("OP"), ReadFile(cwd.File("OP")));
    // NEW has the image's size, not the 9 MB it had.
    EXPECT_EQ(ReadFile(work.File("new.d88")).size(), ReadFile(image).size());
    EXPECT_TRUE(ReadFile(work.File("held")) == before);
    EXPECT_EQ(work.List(), (std::vector<std::string>{"held", "image.d88", "new.d88"}));
}

TEST(PutTest, ALinkNamedNewIsReplacedNotFollowed) {
    TempDir work;
    const std::string image = work.File("image.d88");
    WriteFile(image, BuildDisk(Standard2D()));
    WriteFile(work.File("other"), Bytes(5, 'o'));
    // new.d88 is a link to other, whose bytes must survive the put.
    std::filesystem::create_symlink(work.File("other"), work.File("new.d88"));
    TempDir cwd;
    // OP is not edited, so NEW must equal the image.
    WriteFile(cwd.File("OP"), CutFiles(image).at("OP"));
    ASSERT_EQ(Put(cwd.Path(), {image, work.File("new.d88")}).status, 0);
    // The link itself is gone, replaced by a regular file.
    EXPECT_FALSE(std::filesystem::is_symlink(work.File("new.d88")));
    EXPECT_EQ(ReadFile(work.File("new.d88")), ReadFile(image));
    EXPECT_EQ(ReadFile(work.File("other")), Bytes(5, 'o'));
}
#endif

}  // namespace
}  // namespace d88test
