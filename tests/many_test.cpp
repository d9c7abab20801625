// From one disk to many: --disk and -C of d88cut and d88put, and d88info's
// survey of several images.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace d88test {
namespace {

using namespace d88builder;

// How the shell quotes a path with a space.
#ifdef _WIN32
const std::string kQuote = "\"";
#else
// Used only by the "a file" case below, whose folder name holds a space and so appears quoted in
// the expected error.
const std::string kQuote = "'";
#endif

// Disk 0 is a blank disk; disk 1 holds the items, with a name of its own.
Bytes TwoDisksItemsOnOne() {
    // A default Disk given only a name; the tests expect d88cut to call disk 0 unformatted.
    Disk blank;
    blank.name = "BLANK";
    Disk items = Standard2D(true);
    items.name = "ITEMS";
    // List order gives the disk numbers the tests use: blank is disk 0, items is disk 1.
    return BuildImage({blank, items});
}

// What d88cut writes in a folder, by name.
std::vector<std::pair<std::string, Bytes>> Files(const TempDir& folder) {
    // Pairs follow the order folder.List() gives, so two folders compare equal only with the same
    // names in the same order and the same bytes.
    std::vector<std::pair<std::string, Bytes>> files;
    for (const std::string& name : folder.List()) {
        files.emplace_back(name, ReadFile(folder.File(name)));
    }
    return files;
}

TEST(DiskOptionTest, EachProgramWorksOnTheDiskItIsGiven) {
    TempDir work;
    WriteFile(work.File("two.d88"), TwoDisksItemsOnOne());
    WriteFile(work.File("one.d88"), BuildDisk(Standard2D(true)));
    const std::string two = work.File("two.d88");

    // d88cut: disk 1 gives the files disk 1 alone gives; disk 0 is blank.
    TempDir fromOne;
    TempDir fromTwo;
    TempDir plain;
    // The single-disk image built from the same Standard2D(true) disk is the reference: cutting
    // disk 1 of two.d88 must give exactly its files.
    ASSERT_EQ(RunD88CutProcess({"d88cut", work.File("one.d88")}, fromOne.Path()).status, 0);
    const RunResult cut = RunD88CutProcess({"d88cut", "--disk", "1", two}, fromTwo.Path());
    EXPECT_EQ(cut.status, 0) << cut.err;
    EXPECT_EQ(cut.err, "");
    EXPECT_EQ(Files(fromTwo), Files(fromOne));
    // Without --disk the programs take disk 0, the blank one, so d88cut ends with status 1 and
    // leaves its folder empty.
    const RunResult blank = RunD88CutProcess({"d88cut", two}, plain.Path());
    EXPECT_EQ(blank.status, 1);
    EXPECT_NE(blank.err.find("disk 0 is unformatted"), std::string::npos) << blank.err;
    EXPECT_TRUE(plain.List().empty());

    // d88info speaks of disk 1's items; the JSON names the disk.
    const RunResult info = RunProcess(D88InfoPath(), {"d88info", "--disk=1", two}, work.Path());
    EXPECT_EQ(info.status, 0);
    const std::vector<std::string> lines = Lines(info.out);
    EXPECT_TRUE(HasLine(lines, "what d88cut would write from disk 1:")) << info.out;
    EXPECT_TRUE(HasLine(lines, "d88put can put back all twelve items")) << info.out;
    const RunResult json =
        RunProcess(D88InfoPath(), {"d88info", "--json", "--disk", "1", two}, work.Path());
    // itemDisk appears only when --disk picks a disk; the plain run below must not carry the key
    // at all.
    EXPECT_NE(json.out.find("\"itemDisk\": 1,"), std::string::npos);
    const RunResult plainJson = RunProcess(D88InfoPath(), {"d88info", "--json", two}, work.Path());
    EXPECT_EQ(plainJson.out.find("itemDisk"), std::string::npos);

    // d88put puts an edit into disk 1; disk 0's bytes stay as they are.
    Bytes edited = ReadFile(fromTwo.File("MUS03"));
    // Flipping every bit of the first byte makes MUS03 differ from the image's copy, so d88put has
    // an edit to put.
    edited[0] ^= 0xFF;
    WriteFile(fromTwo.File("MUS03"), edited);
    const std::string made = work.File("new.d88");
    const RunResult put =
        RunProcess(D88PutPath(), {"d88put", "--disk", "1", two, made}, fromTwo.Path());
    EXPECT_EQ(put.status, 0) << put.err;
    const Bytes before = ReadFile(two);
    const Bytes after = ReadFile(made);
    ASSERT_EQ(after.size(), before.size());
    Disk first;
    first.name = "BLANK";
    // A disk built alone from a Disk named BLANK is taken as the length of disk 0's bytes at the
    // front of the image; those leading bytes must match between the image and NEW.
    const std::size_t diskZero = BuildDisk(first).size();
    EXPECT_TRUE(
        std::equal(before.begin(), before.begin() + static_cast<long>(diskZero), after.begin()));
    TempDir again;
    // Cutting disk 1 of NEW gives back the edited bytes, which shows the edit landed in disk 1.
    ASSERT_EQ(RunD88CutProcess({"d88cut", "--disk", "1", made}, again.Path()).status, 0);
    EXPECT_EQ(ReadFile(again.File("MUS03")), edited);
}

TEST(DiskOptionTest, ADiskTheFileDoesNotHoldIsRefused) {
    TempDir work;
    WriteFile(work.File("two.d88"), TwoDisksItemsOnOne());
    const std::string two = work.File("two.d88");
    // Each program puts its own name before the same message, so one text serves all three checks.
    const std::string said = "there is no disk 5 in " + two + ", which holds 2 disks\n";
    TempDir cwd;
    const RunResult cut = RunD88CutProcess({"d88cut", "--disk", "5", two}, cwd.Path());
    EXPECT_EQ(cut.status, 1);
    EXPECT_EQ(cut.err, "d88cut: " + said);
    const RunResult info = RunProcess(D88InfoPath(), {"d88info", "--disk", "5", two}, cwd.Path());
    EXPECT_EQ(info.status, 1);
    EXPECT_EQ(info.err, "d88info: " + said);
    const RunResult put =
        RunProcess(D88PutPath(), {"d88put", "--disk", "5", two, work.File("new.d88")}, cwd.Path());
    EXPECT_EQ(put.status, 1);
    EXPECT_EQ(put.err, "d88put: " + said);
    // A --disk value that is not a number gets a usage error instead of the disk-count message.
    const RunResult wrong = RunD88CutProcess({"d88cut", "--disk", "one", two}, cwd.Path());
    EXPECT_EQ(wrong.status, 1);
    EXPECT_EQ(wrong.err,
              "d88cut: --disk takes a disk number from 0, not one\nUsage: d88cut [d88file]\n");
    // Every refusal writes nothing: no cut files in the current folder and no NEW.
    EXPECT_TRUE(cwd.List().empty());
    EXPECT_FALSE(Exists(work.File("new.d88")));
}

TEST(DirectoryOptionTest, D88CutWritesIntoTheFolderAndD88PutReadsFromIt) {
    TempDir work;
    WriteFile(work.File("image.d88"), BuildDisk(Standard2D()));
    const std::string image = work.File("image.d88");
    // -C needs an existing folder; the next test shows a missing one is refused.
    std::filesystem::create_directory(work.File("items"));
    TempDir cwd;
    const RunResult cut = RunD88CutProcess({"d88cut", "-C", work.File("items"), image}, cwd.Path());
    EXPECT_EQ(cut.status, 0) << cut.err;
    // With -C the files go into items, and the current folder stays empty.
    EXPECT_TRUE(cwd.List().empty());
    // Standard2D holds twelve items, so twelve files.
    EXPECT_EQ(TempDir::ListOf(work.File("items")).size(), 12u);
    // Read back from there, unchanged: the image, byte for byte.
    const RunResult put = RunProcess(
        D88PutPath(), {"d88put", "--directory=" + work.File("items"), image, work.File("new.d88")},
        cwd.Path());
    EXPECT_EQ(put.status, 0) << put.err;
    // Nothing was edited, so NEW must equal the image byte for byte.
    EXPECT_EQ(ReadFile(work.File("new.d88")), ReadFile(image));
}

TEST(DirectoryOptionTest, TheFolderKeepsEveryRuleOfTheCurrentOne) {
    TempDir work;
    WriteFile(work.File("image.d88"), BuildDisk(Standard2D()));
    WriteFile(work.File("a file"), {});
    std::filesystem::create_directory(work.File("out"));
    // Each case gives the folder for -C, the expected status and the exact standard error; a path
    // with a space is quoted in the message, one without is not.
    const struct {
        const char* what;
        std::string folder;
        int status;
        std::string err;
    } cases[] = {
        {"a missing folder", work.File("missing"), 1,
         "d88cut: cannot use the folder " + work.File("missing") + ": No such file or directory\n"},
        {"a file", work.File("a file"), 1,
         "d88cut: cannot use the folder " + kQuote + work.File("a file") + kQuote +
             ": Not a directory\n"},
        {"a folder", work.File("out"), 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir cwd;
        const RunResult run =
            RunD88CutProcess({"d88cut", "-C", c.folder, work.File("image.d88")}, cwd.Path());
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
        // Whatever the outcome, nothing lands in the current folder.
        EXPECT_TRUE(cwd.List().empty());
    }
    // d88put refuses the same missing folder in the same words under its own name.
    const RunResult put = RunProcess(
        D88PutPath(),
        {"d88put", "-C", work.File("missing"), work.File("image.d88"), work.File("new.d88")},
        work.Path());
    EXPECT_EQ(put.status, 1);
    EXPECT_EQ(put.err, "d88put: cannot use the folder " + work.File("missing") +
                           ": No such file or directory\n");

    // The image itself, named like an item in the folder, is never replaced.
    TempDir folder;
    // The image is written into the folder under the item name PROG, so cutting into that folder
    // would overwrite it.
    WriteFile(folder.File("PROG"), BuildDisk(Standard2D()));
    const Bytes image = ReadFile(folder.File("PROG"));
    const RunResult same =
        RunD88CutProcess({"d88cut", "-C", folder.Path(), folder.File("PROG")}, work.Path());
    EXPECT_EQ(same.status, 1);
    EXPECT_NE(same.err.find("PROG in this folder is the image itself"), std::string::npos)
        << same.err;
    // The refusal leaves the image's bytes untouched.
    EXPECT_EQ(ReadFile(folder.File("PROG")), image);
#ifndef _WIN32
    // A link named like an item is replaced, never written through.
    TempDir linked;
    WriteFile(work.File("target"), Bytes(3, 't'));
    // OP in the folder is a link to target; d88cut must put a regular file in its place rather
    // than write through it to target.
    std::filesystem::create_symlink(work.File("target"), linked.File("OP"));
    ASSERT_EQ(RunD88CutProcess({"d88cut", "-C", linked.Path(), work.File("image.d88")}, work.Path())
                  .status,
              0);
    EXPECT_EQ(ReadFile(work.File("target")), Bytes(3, 't'));
    EXPECT_FALSE(std::filesystem::is_symlink(linked.File("OP")));
    // 3840 bytes is OP's size, the same figure d88put's wrong-size refusal gives in the put tests.
    EXPECT_EQ(ReadFile(linked.File("OP")).size(), 3840u);
    // A link to a folder is that folder.
    std::filesystem::create_directory_symlink(work.File("out"), work.File("to-out"));
    // -C takes a link to a folder as that folder and succeeds.
    EXPECT_EQ(
        RunD88CutProcess({"d88cut", "-C", work.File("to-out"), work.File("image.d88")}, work.Path())
            .status,
        0);
#endif
}

TEST(SurveyTest, EachImageInTurnAndAnUnreadableOneInTheMiddle) {
    TempDir cwd;
    Disk damaged = Standard2D();
    // Removing track 2 and sector R 14 of track 27 damages the image; the brief line expected
    // below reports PROG skipped and MUS06 short.
    damaged.tracks.erase(2);
    MustRemove(damaged, 27, 14);
    WriteFile(cwd.File("good.d88"), BuildDisk(Standard2D()));
    WriteFile(cwd.File("damaged.d88"), BuildDisk(damaged));
    // 100 bytes, shorter than a disk header according to the expected message.
    WriteFile(cwd.File("photo.png"), Bytes(100, 'p'));
    WriteFile(cwd.File("2hd.d88"), TwoHdUnder2dMedia());
    WriteFile(cwd.File("blank.d88"), Blank(0x00));
    // missing.d88 is never written, giving a path that cannot be opened in the middle of the list.
    const std::vector<std::string> files = {"good.d88",  "damaged.d88", "missing.d88",
                                            "photo.png", "2hd.d88",     "blank.d88"};
    std::vector<std::string> args = {"d88info", "--brief"};
    args.insert(args.end(), files.begin(), files.end());
    const RunResult brief = RunProcess(D88InfoPath(), args, cwd.Path());
    // One status covers the whole survey: 1 with failures among the files, yet every path gets its
    // line, and in brief mode even the open failure goes to standard output, leaving standard
    // error empty.
    EXPECT_EQ(brief.status, 1);
    EXPECT_EQ(brief.err, "");
    EXPECT_EQ(brief.out,
              "good.d88: 12 items whole\n"
              "damaged.d88: 10 whole, PROG skipped, MUS06 short\n"
              "missing.d88: cannot open: No such file or directory\n"
              "photo.png: not a D88 image: the file is shorter than a disk header\n"
              "2hd.d88: disk 0 is a 2HD disk: none of the items\n"
              "blank.d88: disk 0 is unformatted: none of the items\n");

    // JSON Lines: a document a line, each with its path; the file that
    // cannot be opened is said on standard error.
    args[1] = "--json";
    const RunResult json = RunProcess(D88InfoPath(), args, cwd.Path());
    EXPECT_EQ(json.status, 1);
    // In JSON mode the open failure goes to standard error instead, so six paths give five
    // documents.
    EXPECT_EQ(json.err, "d88info: cannot open missing.d88: No such file or directory\n");
    const std::vector<std::string> documents = Lines(json.out);
    ASSERT_EQ(documents.size(), 5u);
    // rfind(prefix, 0) is 0 only when the line starts with prefix; each document begins with
    // format and path.
    EXPECT_EQ(documents[0].rfind("{\"format\": 2, \"path\": \"good.d88\", \"diskCount\": 1,", 0),
              0u)
        << documents[0];
    // The last document is blank.d88: order is kept and the missing file simply drops out.
    EXPECT_EQ(documents[4].rfind("{\"format\": 2, \"path\": \"blank.d88\",", 0), 0u);

    // Text: each image under its path, as one report of it alone would be.
    const RunResult text = RunProcess(
        D88InfoPath(), {"d88info", "good.d88", "missing.d88", "damaged.d88"}, cwd.Path());
    EXPECT_EQ(text.status, 1);
    const RunResult good = RunProcess(D88InfoPath(), {"d88info", "good.d88"}, cwd.Path());
    const RunResult bad = RunProcess(D88InfoPath(), {"d88info", "damaged.d88"}, cwd.Path());
    // Each report follows its path and a colon, the two are joined by "\n\n", and the missing file
    // adds nothing to standard output.
    EXPECT_EQ(text.out, "good.d88:\n" + good.out + "\n\ndamaged.d88:\n" + bad.out);
    EXPECT_EQ(text.err, "d88info: cannot open missing.d88: No such file or directory\n");

    // One image stays one document, laid out as it always was.
    const RunResult one = RunProcess(D88InfoPath(), {"d88info", "--json", "good.d88"}, cwd.Path());
    // A single image gives one pretty-printed document with no path key, unlike the one-line
    // documents of a survey.
    EXPECT_EQ(one.out.rfind("{\n  \"format\": 2,\n  \"diskCount\": 1,", 0), 0u) << one.out;
}

}  // namespace
}  // namespace d88test
