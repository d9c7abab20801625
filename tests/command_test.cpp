// The command line, the open-failure line and the exit status of d88cut.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <iconv.h>
#endif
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

// "ファイルをオープンできません.\n" in Shift_JIS.
const std::string kOpenFailureShiftJis =
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x83\x49\x81\x5B\x83\x76\x83\x93"
    "\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x2E\x0A";
// d88cut's first open-failure line as the tests' programs write it: its
// Shift_JIS bytes in the C locale they run in on POSIX systems; on Windows,
// with no console, in UTF-8, as the line after it is.
#ifdef _WIN32
const std::string kOpenFailure =
    "\u30D5\u30A1\u30A4\u30EB\u3092\u30AA\u30FC\u30D7\u30F3\u3067\u304D\u307E\u305B\u3093.\n";
#else
// On POSIX the tests run their programs in the C locale, so the line d88cut writes first is
// expected as the raw Shift_JIS bytes, untouched by any conversion.
const std::string kOpenFailure = kOpenFailureShiftJis;
#endif

// Every wrong count exits with status 1, writes nothing to standard output, writes the usage line
// to standard error and creates no file in the working folder.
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
        // A fresh folder per case, so the empty-listing check sees only this run's files.
        TempDir cwd;
        const RunResult run = RunD88CutProcess(c.argv, cwd.Path());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
        EXPECT_TRUE(cwd.List().empty());
    }
}

// The reason after the colon is the system's text for the error; the Shift_JIS line comes first,
// in the bytes kOpenFailure holds for the platform.
TEST(CommandTest, ImageThatCannotBeOpenedIsReportedInShiftJisThenWithItsReason) {
    TempDir cwd;
    TempDir folder;
    // One missing file and two directories, one by its full path and one as ".", which resolves
    // against the run's working folder.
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
        // All cases share one working folder; "." is that folder itself, so it must also be
        // refused as a directory.
        const RunResult run = RunD88CutProcess({D88CutPath(), c.path}, cwd.Path());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, kOpenFailure + "d88cut: cannot open " + c.path + ": " + c.reason + "\n");
        // The listing must stay empty after every case, the "." case included, so a refused open
        // writes nothing.
        EXPECT_TRUE(cwd.List().empty());
    }
}

// Each case yields no usable disk; the verdict text goes into NotD88Line, which builds the whole
// expected error line.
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
        // The image is left as the only file: a failed run creates no item file.
        EXPECT_EQ(cwd.List(), std::vector<std::string>{"image.d88"});
    }
}

TEST(CommandTest, ABlankDiskIsUnformattedNotNoImage) {
    // Blank disks as emulators ship them: a header, a media byte, no track.
    Bytes blankFirst = Blank(0x00);
    // A well-formed disk placed after the blank one; d88cut still reports disk 0, so a good later
    // disk does not rescue a blank first disk.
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
        // Each case gets the same message whatever the media byte (0x00, 0x10, 0x20), naming disk
        // 0 and pointing to d88info.
        EXPECT_EQ(cut.err,
                  "d88cut: nothing was cut; disk 0 is unformatted: it stores no track; d88info "
                  "image.d88 tells more\n");
        EXPECT_EQ(cwd.List(), std::vector<std::string>{"image.d88"});
        // d88info succeeds on the same image; its second line describes disk 0, with an empty name
        // and the "unformatted" note.
        const RunResult info = RunProcess(D88InfoPath(), {"d88info", "image.d88"}, cwd.Path());
        EXPECT_EQ(info.status, 0);
        const std::vector<std::string> lines = Lines(info.out);
        ASSERT_GE(lines.size(), 2u);
        // rfind with position 0 matches only at the start, so this is a prefix check; the media
        // value is left open.
        EXPECT_EQ(lines[1].rfind("disk 0: name \"\", media 0x", 0), 0u) << lines[1];
        EXPECT_NE(lines[1].find("), unformatted: it stores no track"), std::string::npos);
    }
}

// With output that cannot be written, both options must fail with status 1 and name the write
// failure on standard error, not report success.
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

// A closed output ends d88info with a nonzero status and an empty standard error: no error line is
// printed for a reader that has gone.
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

// The image lives in a separate folder, so the listing of cwd holds only what d88cut writes.
TEST(CommandTest, AReaderThatHasGoneCostsNoFile) {
    // As `d88cut IMAGE | head -1` does: every file is still written, and the
    // run ends with status 1 and nothing to say. Again and again, as a race
    // with a reader that goes would show.
    TempDir work;
    WriteFile(work.File("image.d88"), BuildDisk(Standard2D()));
    RunOptions closed;
    closed.closedOutput = true;
    // Ten runs with a fresh folder each; one lucky pass would not show a race.
    for (int attempt = 0; attempt < 10; ++attempt) {
        SCOPED_TRACE(attempt);
        TempDir cwd;
        const RunResult run =
            RunD88CutProcess({"d88cut", work.File("image.d88")}, cwd.Path(), closed);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "");
        // 12 = PROG, OP and MUS00 to MUS09 (ten files), all written although standard output was
        // closed.
        EXPECT_EQ(cwd.List().size(), 12u);
    }
}

TEST(CommandTest, AFileOpenInAnotherProgramIsNamedSo) {
#ifndef _WIN32
    // GTEST_SKIP returns from the test body, so nothing below runs on other systems.
    GTEST_SKIP() << "only Windows keeps a file from other programs while one holds it";
#endif
    TempDir work;
    WriteFile(work.File("image.d88"), BuildDisk(Standard2D()));
    TempDir cwd;
    {
        // The image, held by an emulator.
        const HeldFile held(work.File("image.d88"));
        // Both readers must fail with status 1 and say the image is open in another program rather
        // than give the system's generic reason.
        for (const std::string& program : {D88CutPath(), D88InfoPath()}) {
            const RunResult run = RunProcess(program, {"prog", work.File("image.d88")}, cwd.Path());
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.err.find(": it is open in another program\n"), std::string::npos)
                << run.err;
        }
        const RunResult put = RunProcess(
            D88PutPath(), {"d88put", work.File("image.d88"), work.File("new.d88")}, cwd.Path());
        EXPECT_NE(put.err.find(": it is open in another program\n"), std::string::npos) << put.err;
        // The braces end the held object's life, so the checks after them see the image free
        // again.
        EXPECT_TRUE(cwd.List().empty());
    }
    // An item's file, held by an editor: the others are still written.
    ASSERT_EQ(RunD88CutProcess({D88CutPath(), work.File("image.d88")}, cwd.Path()).status, 0);
    const Bytes op = ReadFile(cwd.File("OP"));
    {
        const HeldFile held(cwd.File("OP"));
        // Status 1 for the held OP only; the message names OP and its reason, while the other
        // items are still written.
        const RunResult run = RunD88CutProcess({D88CutPath(), work.File("image.d88")}, cwd.Path());
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("d88cut: cannot write OP: it is open in another program"),
                  std::string::npos)
            << run.err;
        // d88put reads it: OP is held, so it cannot be read.
        const RunResult put = RunProcess(
            D88PutPath(), {"d88put", work.File("image.d88"), work.File("new.d88")}, cwd.Path());
        EXPECT_EQ(put.status, 1);
        // d88put reads the items from the working folder, so a held OP stops it with an exact
        // one-line error.
        EXPECT_EQ(put.err, "d88put: cannot read OP: it is open in another program\n");
    }
    // OP's contents are unchanged after the failed write attempt.
    EXPECT_EQ(ReadFile(cwd.File("OP")), op);
    // NEW, held by an emulator: nothing is lost.
    WriteFile(work.File("new.d88"), Bytes(5, 'n'));
    {
        const HeldFile held(work.File("new.d88"));
        const RunResult put = RunProcess(
            D88PutPath(), {"d88put", work.File("image.d88"), work.File("new.d88")}, cwd.Path());
        EXPECT_EQ(put.status, 1);
        // The message says nothing was written, and the check below shows the five bytes survive.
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
    // Each run must return at all: the status checks are reached only if no program waits for
    // Enter in its hidden console; the run without an image still ends with status 1.
    EXPECT_EQ(RunD88CutProcess({"d88cut", "image.d88"}, cwd.Path(), hidden).status, 0);
    EXPECT_EQ(RunD88CutProcess({"d88cut"}, cwd.Path(), hidden).status, 1);
    EXPECT_EQ(RunProcess(D88InfoPath(), {"d88info", "image.d88"}, cwd.Path(), hidden).status, 0);
}

TEST(CommandTest, TheProgramsCarryTheirVersion) {
#ifndef _WIN32
    GTEST_SKIP() << "version resources are Windows'";
#endif
    // Both d88cut and d88info carry the same D88CUT_VERSION string in their resources.
    EXPECT_EQ(VersionResource(D88CutPath()), D88CUT_VERSION);
    EXPECT_EQ(VersionResource(D88InfoPath()), D88CUT_VERSION);
}

TEST(CommandTest, HelpAndVersionEvenWhenAFileHasThatName) {
    TempDir cwd;
    const RunResult help = RunD88CutProcess({"d88cut", "--help"}, cwd.Path());
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    // A prefix check: the help starts with the usage line and the first line of the description;
    // the later finds check two phrases anywhere in it.
    EXPECT_EQ(help.out.rfind("Usage: d88cut [d88file]\nCuts PROG, OP and MUS00 to MUS09", 0), 0u)
        << help.out;
    EXPECT_NE(help.out.find("current folder"), std::string::npos);
    EXPECT_NE(help.out.find("d88info"), std::string::npos);
    const RunResult version = RunD88CutProcess({"d88cut", "--version"}, cwd.Path());
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "d88cut " D88CUT_VERSION "\n");
    // Neither option creates a file.
    EXPECT_TRUE(cwd.List().empty());

    // Files of those names change nothing: the options never read or write.
    WriteFile(cwd.File("--help"), BuildDisk(Standard2D()));
    WriteFile(cwd.File("--version"), BuildDisk(Standard2D()));
    EXPECT_EQ(RunD88CutProcess({"d88cut", "--help"}, cwd.Path()).out, help.out);
    EXPECT_EQ(RunD88CutProcess({"d88cut", "--version"}, cwd.Path()).out, version.out);
    // Only the two files just written, so neither option cut anything.
    EXPECT_EQ(cwd.List().size(), 2u);

    // After --, a name is the image's, whatever it looks like.
    const RunResult image = RunD88CutProcess({"d88cut", "--", "--help"}, cwd.Path());
    EXPECT_EQ(image.status, 0);
    EXPECT_EQ(image.out.rfind("cutting ... PROG\n", 0), 0u) << image.out;
    // 14 = the two option-named files plus the twelve items cut from the disk.
    EXPECT_EQ(cwd.List().size(), 14u);
}

TEST(CommandTest, RefusesAnImageThatCannotBeReadAtAnyPosition) {
#ifdef _WIN32
    GTEST_SKIP() << "standard input as a pipe is only set up on POSIX systems";
#endif
    // Standard input is a pipe here, so /dev/stdin names something that cannot be positioned.
    RunOptions piped;
    piped.pipeInput = true;
    TempDir cwd;
    const RunResult cut = RunD88CutProcess({"d88cut", "/dev/stdin"}, cwd.Path(), piped);
    EXPECT_EQ(cut.status, 1);
    EXPECT_EQ(cut.out, "");
    // d88cut prefixes its Shift_JIS line; d88info's error has no such line and otherwise matches
    // with its own name.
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

#ifndef _WIN32
// The UTF-8 text in the character set, as iconv has it.
std::string Encoded(const std::string& text, const char* charset) {
    iconv_t convert = iconv_open(charset, "UTF-8");
    if (convert == reinterpret_cast<iconv_t>(-1)) {
        // On a missing converter the test fails here and returns the text unchanged, so the
        // comparisons that follow still run and show the difference.
        ADD_FAILURE() << "iconv lacks " << charset;
        return text;
    }
    // Four bytes per input byte plus 16 is taken as enough room for these sets; the string is cut
    // back to what was written.
    std::string out(text.size() * 4 + 16, '\0');
    char* from = const_cast<char*>(text.data());
    std::size_t fromLeft = text.size();
    char* to = out.data();
    std::size_t toLeft = out.size();
    EXPECT_NE(iconv(convert, &from, &fromLeft, &to, &toLeft), static_cast<std::size_t>(-1));
    iconv_close(convert);
    out.resize(out.size() - toLeft);
    return out;
}

// Makes the Japanese locales the test runs in, in UTF-8, EUC-JP and
// Shift_JIS, whether or not the system has them installed; the C library's
// localedef makes them from Debian's `locales`. Returns LOCPATH's setting.
std::string MakeJapaneseLocales() {
    // The folder comes from the build; locales made once stay there, so later runs skip localedef.
    const std::string folder = D88CUT_TEST_LOCALES;
    std::filesystem::create_directories(folder);
    for (const auto& [charmap, name] : {std::pair<std::string, std::string>{"UTF-8", "ja_JP.UTF-8"},
                                        {"EUC-JP", "ja_JP.eucJP"},
                                        {"SHIFT_JIS", "ja_JP.SJIS"}}) {
        const std::string made = folder + "/" + name;
        // LC_CTYPE inside the folder is what marks a locale as made; a failed or partial run is
        // retried next time.
        if (!std::filesystem::exists(made + "/LC_CTYPE")) {
            // -c: Shift_JIS is not a superset of ASCII, which localedef warns of.
            const std::string command =
                "localedef -c -i ja_JP -f " + charmap + " '" + made + "' >/dev/null 2>&1";
            // The exit status is ignored and output discarded; the existence check below decides
            // success.
            std::system(command.c_str());
        }
        EXPECT_TRUE(std::filesystem::exists(made + "/LC_CTYPE"))
            << "cannot make " << name << ": localedef and Debian's locales are needed";
    }
    // Passed as one environment entry so the programs look for locales in this folder.
    return "LOCPATH=" + folder;
}

TEST(CommandTest, EveryKindOfMessageIsInTheTerminalsEncoding) {
    // "ゲーム" in Shift_JIS, the disk's name; the image lacks PROG's track.
    Disk disk = Standard2D();
    // The same six bytes are expected raw in a CP932 terminal and escaped in sets without
    // Japanese.
    disk.name = "\x83\x51\x81\x5B\x83\x80";
    // Removing track 2 makes d88cut skip PROG, which yields the summary line checked below.
    disk.tracks.erase(2);
    const std::string locales = MakeJapaneseLocales();
    // One of each kind: d88cut's open failure, its help, its summary, and a
    // line of d88info's report with the disk's name in it.
    const std::string englishOpen = "d88cut: cannot open nothing.d88: No such file or directory\n";
    const std::string japaneseOpen =
        "d88cut: nothing.d88 \u3092\u958B\u3051\u307E\u305B\u3093: "
        "\u30D5\u30A1\u30A4\u30EB\u3082\u30D5\u30A9\u30EB\u30C0\u30FC\u3082\u3042\u308A\u307E\u305B"
        "\u3093\n";
    const std::string sentence =
        "\u30D5\u30A1\u30A4\u30EB\u3092\u30AA\u30FC\u30D7\u30F3\u3067\u304D\u307E\u305B\u3093.\n";
    const std::string englishHelp =
        "Usage: d88cut [d88file]\n"
        "Cuts PROG, OP and MUS00 to MUS09 out of the first disk of a D88 floppy-disk\n";
    const std::string japaneseHelp =
        "\u4F7F\u3044\u65B9: d88cut [d88file]\nD88 "
        "\u30D5\u30ED\u30C3\u30D4\u30FC\u30C7\u30A3\u30B9\u30AF\u30A4\u30E1\u30FC\u30B8\u306E\u6700"
        "\u521D\u306E\u30C7\u30A3\u30B9\u30AF\u304B\u3089 PROG\u3001OP\u3001MUS00\u301CMUS09 "
        "\u3092\n";
    const std::string englishSummary =
        "d88cut: not every item was cut whole: PROG skipped; d88info image.d88 tells why\n";
    const std::string japaneseSummary =
        "d88cut: "
        "\u5B8C\u5168\u306B\u5207\u308A\u51FA\u305B\u306A\u304B\u3063\u305F\u9805\u76EE\u304C\u3042"
        "\u308A\u307E\u3059: PROG "
        "\u306F\u30B9\u30AD\u30C3\u30D7\u3057\u307E\u3057\u305F\u3002\u7406\u7531\u306F d88info "
        "image.d88 \u3067\u5206\u304B\u308A\u307E\u3059\n";
    const std::string englishDisk = "disk 0: name \"@@NAME@@\", media 0x00 (2D)";
    const std::string japaneseDisk =
        "\u30C7\u30A3\u30B9\u30AF 0: \u540D\u524D \"@@NAME@@\"\u3001\u30E1\u30C7\u30A3\u30A2 0x00 "
        "(2D)";
    // The expected escape form: bytes at or above 0x80 as \xNN, the other bytes as their ASCII
    // characters.
    const std::string escapedName = "\\x83Q\\x81[\\x83\\x80";
    // d88cut's Japanese sentence: its Shift_JIS bytes in the C locale,
    // '?' for each character a set lacks, else in the locale's set.
    enum class Sentence { kShiftJis, kQuestionMarks, kConverted };
    // Each case is an environment and what it should yield: the conversion target, Japanese
    // messages or not, the disk name shown or escaped, and the form of the first sentence.
    const struct {
        std::vector<std::string> environment;
        // The character set of the locale; null for bytes as they are.
        const char* charset;
        bool japanese;
        // The disk's name shows as text, not as \xNN.
        bool nameShows;
        Sentence sentence;
    } cases[] = {
        {{}, nullptr, false, false, Sentence::kShiftJis},
        {{"LC_ALL=C"}, nullptr, false, false, Sentence::kShiftJis},
        {{"LANG=C.UTF-8"}, nullptr, false, true, Sentence::kConverted},
        {{locales, "LANG=ja_JP.UTF-8"}, nullptr, true, true, Sentence::kConverted},
        {{locales, "LANG=ja_JP.eucJP"}, "EUC-JP", true, true, Sentence::kConverted},
        {{locales, "LANG=ja_JP.SJIS"}, "CP932", true, true, Sentence::kConverted},
        // Not installed: the name still says the character set.
        {{"LANG=ja_JP.eucJP"}, "EUC-JP", true, true, Sentence::kConverted},
        {{"LC_CTYPE=ja_JP.SJIS", "LC_MESSAGES=en_US.UTF-8"},
         "CP932",
         false,
         true,
         Sentence::kConverted},
        // A set without Japanese: the name is escaped, the sentence is '?'.
        {{"LANG=en_US.ISO-8859-1"}, "ISO-8859-1", false, false, Sentence::kQuestionMarks},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.environment.empty() ? "no locale" : c.environment.back());
        // Turns expected UTF-8 into the case's set; a null set leaves the bytes as they are.
        const auto in = [&](const std::string& text) {
            return c.charset == nullptr ? text : Encoded(text, c.charset);
        };
        TempDir cwd;
        WriteFile(cwd.File("image.d88"), BuildDisk(disk));
        RunOptions options;
        options.environment = c.environment;

        const RunResult missing = RunD88CutProcess({"d88cut", "nothing.d88"}, cwd.Path(), options);
        // The first line chosen by the case: raw Shift_JIS, fourteen question marks, or the
        // sentence in the locale's set.
        const std::string first = c.sentence == Sentence::kShiftJis ? kOpenFailureShiftJis
                                  : c.sentence == Sentence::kQuestionMarks
                                      ? std::string(14, '?') + ".\n"
                                      : in(sentence);
        EXPECT_EQ(missing.err, first + in(c.japanese ? japaneseOpen : englishOpen));

        const RunResult help = RunD88CutProcess({"d88cut", "--help"}, cwd.Path(), options);
        // Only the start of the help is compared, as long as the expected text once converted.
        EXPECT_EQ(help.out.substr(0, in(c.japanese ? japaneseHelp : englishHelp).size()),
                  in(c.japanese ? japaneseHelp : englishHelp));

        const RunResult cut = RunD88CutProcess({"d88cut", "image.d88"}, cwd.Path(), options);
        EXPECT_EQ(cut.err, in(c.japanese ? japaneseSummary : englishSummary));

        const RunResult info =
            RunProcess(D88InfoPath(), {"d88info", "image.d88"}, cwd.Path(), options);
        const std::string name = c.nameShows ? "\u30B2\u30FC\u30E0" : escapedName;
        std::string line = c.japanese ? japaneseDisk : englishDisk;
        // 8 is the length of "@@NAME@@".
        line.replace(line.find("@@NAME@@"), 8, name);
        // An escaped name only occurs with English lines, which are ASCII, so that line is
        // compared without conversion.
        EXPECT_TRUE(HasLine(Lines(info.out), c.nameShows ? in(line) : line)) << info.out;
    }
    // The EUC-JP of the sentence, as a terminal shows it.
    RunOptions eucJp;
    eucJp.environment = {locales, "LANG=ja_JP.eucJP"};
    TempDir cwd;
    // 30 bytes: 28 for the sentence's 14 characters in EUC-JP, two bytes each, plus ".\n".
    EXPECT_EQ(RunD88CutProcess({"d88cut", "nothing.d88"}, cwd.Path(), eucJp).err.substr(0, 30),
              "\xA5\xD5\xA5\xA1\xA5\xA4\xA5\xEB\xA4\xF2\xA5\xAA\xA1\xBC\xA5\xD7\xA5\xF3\xA4\xC7"
              "\xA4\xAD\xA4\xDE\xA4\xBB\xA4\xF3.\n");
}
#endif

TEST(CommandTest, SlashQuestionMarkAsksForHelpOnWindows) {
    TempDir cwd;
    for (const std::string& program : {D88CutPath(), D88InfoPath(), D88PutPath()}) {
        SCOPED_TRACE(program);
        const std::vector<std::string> args = {"prog", "/?"};
        // d88put needs two operands, so it gets an extra one to keep the count right and leave
        // "/?" alone in question.
        const RunResult asked = RunProcess(
            program, program == D88PutPath() ? std::vector<std::string>{"prog", "/?", "x"} : args,
            cwd.Path());
        // After --, it is a path on every system.
        const RunResult path = RunProcess(
            program,
            program == D88PutPath() ? std::vector<std::string>{"prog", "--", "/?", "new.d88"}
                                    : std::vector<std::string>{"prog", "--", "/?"},
            cwd.Path());
        // After "--", "/?" is a path that does not exist, so every program fails to open it.
        EXPECT_EQ(path.status, 1);
        // Quoted where the shell would read it otherwise.
        EXPECT_NE(path.err.find("cannot open "), std::string::npos) << path.err;
        // The path must appear in the message, quoted or not.
        EXPECT_NE(path.err.find("/?"), std::string::npos) << path.err;
#ifdef _WIN32
        EXPECT_EQ(asked.status, 0);
        EXPECT_EQ(asked.err, "");
        EXPECT_EQ(asked.out.rfind("Usage: ", 0), 0u) << asked.out;
#else
        // Elsewhere "/?" is an ordinary path: an open failure with no usage text.
        EXPECT_EQ(asked.status, 1);
        EXPECT_EQ(asked.out.find("Usage: "), std::string::npos) << asked.out;
#endif
    }
    EXPECT_TRUE(cwd.List().empty());
}

TEST(CommandTest, PathsAreRightInALegacyCodePage) {
#ifndef _WIN32
    GTEST_SKIP() << "code pages are Windows'";
#else
    // Built without the manifest's UTF-8 code page, as Windows before 10
    // 1903 runs every program, the programs still take "ディスク/ゲーム.d88",
    // which no Western code page holds, and name it right.
    const std::string folder = "\u30C7\u30A3\u30B9\u30AF";
    const std::string name = "\u30B2\u30FC\u30E0.d88";
    TempDir cwd;
    std::filesystem::create_directory(std::filesystem::u8path(cwd.File(folder)));
    WriteFile(cwd.File(folder + "/" + name), BuildDisk(Standard2D()));
    const RunResult cut =
        RunProcess(D88CUT_LEGACY_PATH, {"d88cut", folder + "\\" + name}, cwd.Path());
    EXPECT_EQ(cut.status, 0) << cut.err;
    // 13 = the Japanese-named folder plus the twelve items cut.
    EXPECT_EQ(cwd.List().size(), 13u);
    const RunResult info =
        RunProcess(D88INFO_LEGACY_PATH, {"d88info", folder + "\\" + name}, cwd.Path());
    EXPECT_EQ(info.status, 0) << info.err;
    const RunResult missing =
        RunProcess(D88INFO_LEGACY_PATH, {"d88info", folder + "\\missing " + name}, cwd.Path());
    // The space in "missing " makes the path be quoted in the message.
    EXPECT_EQ(missing.err, "d88info: cannot open \"" + folder + "\\missing " + name +
                               "\": No such file or directory\n");
#endif
}

TEST(CommandTest, ARedirectedReportIsInTheConsolesCodePage) {
#ifndef _WIN32
    GTEST_SKIP() << "code pages are Windows'";
#else
    // As on a Japanese Windows, where `d88info disk.d88 > report.txt` or
    // `| find` runs in a console of code page 932: cmd, in a console of its
    // own, is told so with chcp, and the programs are its children.
    Disk disk = Standard2D();
    disk.name = "\x83\x51\x81\x5B\x83\x80";
    TempDir cwd;
    WriteFile(cwd.File("image.d88"), BuildDisk(disk));
    // Copies in the working folder let cmd run the programs by bare name.
    std::filesystem::copy_file(std::filesystem::u8path(D88InfoPath()), cwd.File("d88info.exe"));
    std::filesystem::copy_file(std::filesystem::u8path(D88CutPath()), cwd.File("d88cut.exe"));
    const char* shell = std::getenv("ComSpec");
    ASSERT_NE(shell, nullptr);
    RunOptions console;
    console.hiddenConsole = true;
    const auto inCodePage932 = [&](const std::string& command) {
        // chcp sets code page 932 for the console before the program runs; ">nul" drops chcp's own
        // output.
        return RunProcess(shell, {"cmd", "/c", "chcp 932 >nul & " + command}, cwd.Path(), console);
    };
    // The disk's name, "ゲーム", shows in CP932 where before it was \xNN
    // amid UTF-8 text.
    const RunResult info = inCodePage932("d88info.exe image.d88");
    EXPECT_EQ(info.status, 0);
    // The disk name's Shift_JIS bytes are expected unchanged in the report.
    EXPECT_TRUE(
        HasLine(Lines(info.out), "disk 0: name \"\x83\x51\x81\x5B\x83\x80\", media 0x00 (2D)"))
        << info.out;
    // One encoding in a stream: the Shift_JIS sentence, then the reason.
    const RunResult missing = inCodePage932("d88cut.exe nothing.d88");
    EXPECT_EQ(missing.status, 1);
    // The Shift_JIS first line and an ASCII reason, so the stream holds a single encoding.
    EXPECT_EQ(missing.err, kOpenFailureShiftJis +
                               "d88cut: cannot open nothing.d88: No such file or directory\n");
    // JSON is UTF-8 whatever the reader.
    const RunResult json = inCodePage932("d88info.exe --json image.d88");
    // The JSON holds the name in UTF-8 even with code page 932.
    EXPECT_NE(json.out.find("\"\u30B2\u30FC\u30E0\""), std::string::npos) << json.out;
#endif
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
    // rawErr keeps the bytes before any line-ending translation, so the platform's line end can be
    // checked.
    EXPECT_EQ(usage.rawErr, "Usage: d88cut [d88file]" + newline);
    const RunResult missing = RunD88CutProcess({"d88cut", "missing.d88"}, cwd.Path());
    // The first line's bytes go out as they are; only the line ends change.
    EXPECT_EQ(missing.rawErr, kOpenFailure.substr(0, kOpenFailure.size() - 1) + newline +
                                  "d88cut: cannot open missing.d88: No such file or directory" +
                                  newline);
    const RunResult cut = RunD88CutProcess({"d88cut", "image.d88"}, cwd.Path());
    // 16 is the length of "cutting ... PROG".
    EXPECT_EQ(cut.rawOut.substr(0, 16 + newline.size()), "cutting ... PROG" + newline);
    // A whole PROG of 32768 bytes shows the cut finished.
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
    // The library reads the path directly before the programs are run on it.
    ASSERT_TRUE(reader.Open(image.c_str()));
    EXPECT_EQ(reader.GetDiskCount(), 1);
    // Both the full path and the path relative to the working folder must work.
    for (const std::string& path : {image, folder + "/" + name}) {
        SCOPED_TRACE(path);
        const RunResult cut = RunD88CutProcess({"d88cut", path}, cwd.Path());
        EXPECT_EQ(cut.status, 0) << cut.err;
        // OP at its full 3840 bytes; each run rewrites the same items in the same folder.
        EXPECT_EQ(ReadFile(cwd.File("OP")).size(), 3840u);
        const RunResult info = RunProcess(D88InfoPath(), {"d88info", path}, cwd.Path());
        EXPECT_EQ(info.status, 0) << info.err;
        // The report starts by counting one disk.
        EXPECT_EQ(info.out.rfind("1 disk\n", 0), 0u) << info.out;
    }
}

}  // namespace
}  // namespace d88test
