// The command line, the open-failure line and the exit status of d88cut.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "console/console.h"
#include "d88cut/version.h"
#include "d88image/d88image.h"
#include "tests/test_support.h"

namespace d88test {
namespace {

using namespace d88builder;
using namespace d88image;
using namespace d88console;

const std::string kOpenFailure =
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x83\x49\x81\x5B\x83\x76\x83\x93"
    "\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x2E\x0A";

TEST(CommandTest, WrongArgumentCountPrintsUsage) {
    const struct {
        const char* what;
        std::vector<std::string> argv;
        std::string err;
    } cases[] = {
        {"no argument", {D88CutPath()}, "Usage: " + D88CutPath() + " [d88file]\n"},
        {"two arguments",
         {D88CutPath(), "a.d88", "b.d88"},
         "Usage: " + D88CutPath() + " [d88file]\n"},
        {"program name as given", {"my name", "a.d88", "-v"}, "Usage: my name [d88file]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir cwd;
        const RunResult run = RunD88CutProcess(c.argv, cwd.Path());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
        EXPECT_TRUE(cwd.List().empty());
    }
}

TEST(CommandTest, ImageThatCannotBeOpenedIsReportedInShiftJisThenWithItsReason) {
    TempDir cwd;
    TempDir folder;
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {cwd.File("missing.d88"), "No such file or directory"},
        {folder.Path(), "Is a directory"},
        {".", "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const RunResult run = RunD88CutProcess({D88CutPath(), c.path}, cwd.Path());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, kOpenFailure + "d88cut: cannot open " + c.path + ": " + c.reason + "\n");
        EXPECT_TRUE(cwd.List().empty());
    }
}

TEST(CommandTest, ImageWithoutDisksCutsNothingAndFails) {
    const struct {
        const char* what;
        Bytes bytes;
        const char* verdict;
    } cases[] = {
        {"empty file", {}, "the file is shorter than a disk header"},
        {"a partial header", Bytes(kDiskHeaderSize - 1, 0x41),
         "the file is shorter than a disk header"},
        {"a disk without tracks whose header holds no media", Blank(0x77),
         "no track-table entry points inside the disk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir cwd;
        WriteFile(cwd.File("image.d88"), c.bytes);
        const RunResult run = RunD88CutProcess({D88CutPath(), "image.d88"}, cwd.Path());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, NotD88Line("image.d88", c.verdict));
        EXPECT_EQ(cwd.List(), std::vector<std::string>{"image.d88"});
    }
}

TEST(CommandTest, ABlankDiskIsUnformattedNotNoImage) {
    // Blank disks as emulators ship them: a header, a media byte, no track.
    Bytes blankFirst = Blank(0x00);
    const Bytes disk = BuildDisk(Standard2D());
    blankFirst.insert(blankFirst.end(), disk.begin(), disk.end());
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"2D", Blank(0x00)},
        {"2DD", Blank(0x10)},
        {"2HD", Blank(0x20)},
        {"a blank disk 0 before a disk", blankFirst},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir cwd;
        WriteFile(cwd.File("image.d88"), c.bytes);
        const RunResult cut = RunD88CutProcess({D88CutPath(), "image.d88"}, cwd.Path());
        EXPECT_EQ(cut.status, 1);
        EXPECT_EQ(cut.out, "");
        EXPECT_EQ(cut.err,
                  "d88cut: nothing was cut; disk 0 is unformatted: it stores no track; d88info "
                  "image.d88 tells more\n");
        EXPECT_EQ(cwd.List(), std::vector<std::string>{"image.d88"});
        const RunResult info = RunProcess(D88InfoPath(), {"d88info", "image.d88"}, cwd.Path());
        EXPECT_EQ(info.status, 0);
        const std::vector<std::string> lines = Lines(info.out);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[1].rfind("disk 0: name \"\", media 0x", 0), 0u) << lines[1];
        EXPECT_NE(lines[1].find("), unformatted: it stores no track"), std::string::npos);
    }
}

TEST(CommandTest, HelpAndVersionThatCannotBeWrittenFail) {
    TempDir cwd;
    RunOptions lost;
    lost.unwritableOutput = true;
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        const RunResult run = RunD88CutProcess({"d88cut", option}, cwd.Path(), lost);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.rfind("d88cut: cannot write the output: ", 0), 0u) << run.err;
    }
}

TEST(CommandTest, AReaderThatHasGoneEndsTheRunQuietly) {
    // As `d88info --json IMAGE | head -1` does, on every system.
    TempDir cwd;
    WriteFile(cwd.File("image.d88"), BuildDisk(Standard2D()));
    RunOptions closed;
    closed.closedOutput = true;
    const RunResult run =
        RunProcess(D88InfoPath(), {"d88info", "--json", "image.d88"}, cwd.Path(), closed);
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(run.err, "");
}

TEST(CommandTest, AReaderThatHasGoneCostsNoFile) {
    // As `d88cut IMAGE | head -1` does: every file is still written, and the
    // run ends with status 1 and nothing to say. Again and again, as a race
    // with a reader that goes would show.
    TempDir work;
    WriteFile(work.File("image.d88"), BuildDisk(Standard2D()));
    RunOptions closed;
    closed.closedOutput = true;
    for (int attempt = 0; attempt < 10; ++attempt) {
        SCOPED_TRACE(attempt);
        TempDir cwd;
        const RunResult run =
            RunD88CutProcess({"d88cut", work.File("image.d88")}, cwd.Path(), closed);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(cwd.List().size(), 12u);
    }
}

TEST(CommandTest, AFileOpenInAnotherProgramIsNamedSo) {
#ifndef _WIN32
    GTEST_SKIP() << "only Windows keeps a file from other programs while one holds it";
#endif
    TempDir work;
    WriteFile(work.File("image.d88"), BuildDisk(Standard2D()));
    TempDir cwd;
    {
        // The image, held by an emulator.
        const HeldFile held(work.File("image.d88"));
        for (const std::string& program : {D88CutPath(), D88InfoPath()}) {
            const RunResult run = RunProcess(program, {"prog", work.File("image.d88")}, cwd.Path());
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.err.find(": it is open in another program\n"), std::string::npos)
                << run.err;
        }
        const RunResult put = RunProcess(
            D88PutPath(), {"d88put", work.File("image.d88"), work.File("new.d88")}, cwd.Path());
        EXPECT_NE(put.err.find(": it is open in another program\n"), std::string::npos) << put.err;
        EXPECT_TRUE(cwd.List().empty());
    }
    // An item's file, held by an editor: the others are still written.
    ASSERT_EQ(RunD88CutProcess({D88CutPath(), work.File("image.d88")}, cwd.Path()).status, 0);
    const Bytes op = ReadFile(cwd.File("OP"));
    {
        const HeldFile held(cwd.File("OP"));
        const RunResult run = RunD88CutProcess({D88CutPath(), work.File("image.d88")}, cwd.Path());
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("d88cut: cannot write OP: it is open in another program"),
                  std::string::npos)
            << run.err;
        // d88put reads it: OP is held, so it cannot be read.
        const RunResult put = RunProcess(
            D88PutPath(), {"d88put", work.File("image.d88"), work.File("new.d88")}, cwd.Path());
        EXPECT_EQ(put.status, 1);
        EXPECT_EQ(put.err, "d88put: cannot read OP: it is open in another program\n");
    }
    EXPECT_EQ(ReadFile(cwd.File("OP")), op);
    // NEW, held by an emulator: nothing is lost.
    WriteFile(work.File("new.d88"), Bytes(5, 'n'));
    {
        const HeldFile held(work.File("new.d88"));
        const RunResult put = RunProcess(
            D88PutPath(), {"d88put", work.File("image.d88"), work.File("new.d88")}, cwd.Path());
        EXPECT_EQ(put.status, 1);
        EXPECT_NE(put.err.find(": it is open in another program; nothing was written\n"),
                  std::string::npos)
            << put.err;
    }
    EXPECT_EQ(ReadFile(work.File("new.d88")), Bytes(5, 'n'));
}

TEST(CommandTest, AHiddenConsoleNeverWaitsForEnter) {
#ifndef _WIN32
    GTEST_SKIP() << "consoles of their own are Windows'";
#endif
    TempDir cwd;
    WriteFile(cwd.File("image.d88"), BuildDisk(Standard2D()));
    RunOptions hidden;
    hidden.hiddenConsole = true;
    EXPECT_EQ(RunD88CutProcess({"d88cut", "image.d88"}, cwd.Path(), hidden).status, 0);
    EXPECT_EQ(RunD88CutProcess({"d88cut"}, cwd.Path(), hidden).status, 1);
    EXPECT_EQ(RunProcess(D88InfoPath(), {"d88info", "image.d88"}, cwd.Path(), hidden).status, 0);
}

TEST(CommandTest, TheProgramsCarryTheirVersion) {
#ifndef _WIN32
    GTEST_SKIP() << "version resources are Windows'";
#endif
    EXPECT_EQ(VersionResource(D88CutPath()), D88CUT_VERSION);
    EXPECT_EQ(VersionResource(D88InfoPath()), D88CUT_VERSION);
}

TEST(CommandTest, HelpAndVersionEvenWhenAFileHasThatName) {
    TempDir cwd;
    const RunResult help = RunD88CutProcess({"d88cut", "--help"}, cwd.Path());
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind("Usage: d88cut [d88file]\nCuts PROG, OP and MUS00 to MUS09", 0), 0u)
        << help.out;
    EXPECT_NE(help.out.find("current folder"), std::string::npos);
    EXPECT_NE(help.out.find("d88info"), std::string::npos);
    const RunResult version = RunD88CutProcess({"d88cut", "--version"}, cwd.Path());
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "d88cut " D88CUT_VERSION "\n");
    EXPECT_TRUE(cwd.List().empty());

    // Files of those names change nothing: the options never read or write.
    WriteFile(cwd.File("--help"), BuildDisk(Standard2D()));
    WriteFile(cwd.File("--version"), BuildDisk(Standard2D()));
    EXPECT_EQ(RunD88CutProcess({"d88cut", "--help"}, cwd.Path()).out, help.out);
    EXPECT_EQ(RunD88CutProcess({"d88cut", "--version"}, cwd.Path()).out, version.out);
    EXPECT_EQ(cwd.List().size(), 2u);

    // After --, a name is the image's, whatever it looks like.
    const RunResult image = RunD88CutProcess({"d88cut", "--", "--help"}, cwd.Path());
    EXPECT_EQ(image.status, 0);
    EXPECT_EQ(image.out.rfind("cutting ... PROG\n", 0), 0u) << image.out;
    EXPECT_EQ(cwd.List().size(), 14u);
}

TEST(CommandTest, RefusesAnImageThatCannotBeReadAtAnyPosition) {
#ifdef _WIN32
    GTEST_SKIP() << "standard input as a pipe is only set up on POSIX systems";
#endif
    RunOptions piped;
    piped.pipeInput = true;
    TempDir cwd;
    const RunResult cut = RunD88CutProcess({"d88cut", "/dev/stdin"}, cwd.Path(), piped);
    EXPECT_EQ(cut.status, 1);
    EXPECT_EQ(cut.out, "");
    EXPECT_EQ(cut.err, kOpenFailure +
                           "d88cut: cannot open /dev/stdin: it is a pipe or a device; d88cut "
                           "reads a saved file, so save the image first\n");
    const RunResult info = RunProcess(D88InfoPath(), {"d88info", "/dev/stdin"}, cwd.Path(), piped);
    EXPECT_EQ(info.status, 1);
    EXPECT_EQ(info.out, "");
    EXPECT_EQ(info.err,
              "d88info: cannot open /dev/stdin: it is a pipe or a device; d88info reads a saved "
              "file, so save the image first\n");
    EXPECT_TRUE(cwd.List().empty());
}

TEST(CommandTest, ConsoleLinesEndAsThePlatformsDo) {
#ifdef _WIN32
    const std::string newline = "\r\n";
#else
    const std::string newline = "\n";
#endif
    TempDir cwd;
    WriteFile(cwd.File("image.d88"), BuildDisk(Standard2D()));
    const RunResult usage = RunD88CutProcess({"d88cut"}, cwd.Path());
    EXPECT_EQ(usage.rawErr, "Usage: d88cut [d88file]" + newline);
    const RunResult missing = RunD88CutProcess({"d88cut", "missing.d88"}, cwd.Path());
    // The Shift_JIS bytes go out as they are; only the line ends change.
    EXPECT_EQ(missing.rawErr, kOpenFailure.substr(0, kOpenFailure.size() - 1) + newline +
                                  "d88cut: cannot open missing.d88: No such file or directory" +
                                  newline);
    const RunResult cut = RunD88CutProcess({"d88cut", "image.d88"}, cwd.Path());
    EXPECT_EQ(cut.rawOut.substr(0, 16 + newline.size()), "cutting ... PROG" + newline);
    EXPECT_EQ(ReadFile(cwd.File("PROG")).size(), 32768u);
}

TEST(CommandTest, OpensAnImageInAFolderNamedInJapanese) {
    // "ディスク/ゲーム.d88", in UTF-8.
    const std::string folder = "\xE3\x83\x87\xE3\x82\xA3\xE3\x82\xB9\xE3\x82\xAF";
    const std::string name = "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0.d88";
    TempDir cwd;
    std::filesystem::create_directory(std::filesystem::u8path(cwd.File(folder)));
    const std::string image = cwd.File(folder + "/" + name);
    WriteFile(image, BuildDisk(Standard2D()));

    D88Image reader;
    ASSERT_TRUE(reader.Open(image.c_str()));
    EXPECT_EQ(reader.GetDiskCount(), 1);
    for (const std::string& path : {image, folder + "/" + name}) {
        SCOPED_TRACE(path);
        const RunResult cut = RunD88CutProcess({"d88cut", path}, cwd.Path());
        EXPECT_EQ(cut.status, 0) << cut.err;
        EXPECT_EQ(ReadFile(cwd.File("OP")).size(), 3840u);
        const RunResult info = RunProcess(D88InfoPath(), {"d88info", path}, cwd.Path());
        EXPECT_EQ(info.status, 0) << info.err;
        EXPECT_EQ(info.out.rfind("1 disk\n", 0), 0u) << info.out;
    }
}

}  // namespace
}  // namespace d88test
