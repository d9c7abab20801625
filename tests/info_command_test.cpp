// d88info's command line: its errors, its options and the locale.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "d88cut/version.h"
#include "d88image/d88image.h"
#include "info/report.h"
#include "info/run_d88info.h"
#include "plan/plan.h"
#include "tests/test_support.h"

namespace d88test {
namespace {

using namespace d88builder;
using namespace d88image;
using namespace d88info;
using namespace d88plan;

TEST(InfoCommandTest, ShowsShiftJisNamesAsTextOnAUtf8Console) {
#ifdef _WIN32
    GTEST_SKIP() << "the console's code page, not the locale, decides on Windows";
#endif
    // "ゲーム 1" in Shift_JIS and in UTF-8.
    const std::string game = "\x83\x51\x81\x5B\x83\x80 1";
    const std::string utf8 = "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0 1";
    const struct {
        const char* what;
        std::string name;
        std::string locale;
        std::string shown;
    } cases[] = {
        {"a UTF-8 locale", game, "C.UTF-8", utf8},
        {"the C locale", game, "C", "\\x83Q\\x81[\\x83\\x80 1"},
        {"a name that does not decode", "\x83\xFF", "C.UTF-8", "\\x83\\xFF"},
        {"a quote in a decoded name", game + "\"", "C.UTF-8", utf8 + "\\x22"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Disk disk;
        disk.name = c.name;
        disk.tracks[0] = StandardTrack(0);
        const RunResult run = RunInfo(BuildDisk(disk), c.locale);
        ASSERT_EQ(run.status, 0);
        EXPECT_EQ(Lines(run.out).at(1), "disk 0: name \"" + c.shown + "\", media 0x00 (2D)");
    }
}

// Windows' C runtime says "Bad file descriptor" of output its handle
// refuses, the version's one line included.
#ifdef _WIN32
const std::string kLostOutput = "d88info: cannot write the output: Bad file descriptor\n";
#else
const std::string kLostOutput = "d88info: cannot write the output: No space left on device\n";
#endif
// The version's single line fails to be written in the same way, so the same message is expected.
const std::string kLostShortOutput = kLostOutput;

TEST(InfoCommandTest, ASecondRunInTheSameProcessKnowsNothingOfTheFirst) {
    TempDir cwd;
    WriteFile(cwd.File("image.d88"), BuildDisk(Standard2D()));
    // Each call runs d88info's entry point inside the test process. A failed first run must leave
    // nothing behind that changes the status of the runs after it, with or without --json.
    EXPECT_EQ(RunInThisProcess(d88info::RunD88Info, {"d88info", "missing.d88"}, cwd.Path()), 1);
    EXPECT_EQ(RunInThisProcess(d88info::RunD88Info, {"d88info", "image.d88"}, cwd.Path()), 0);
    EXPECT_EQ(RunInThisProcess(d88info::RunD88Info, {"d88info", "--json", "image.d88"}, cwd.Path()),
              0);
}

#ifndef _WIN32
TEST(InfoCommandTest, JapaneseAndEnglishByTheLocaleAndEnglishForAnyOther) {
    Disk disk = Standard2D();
    disk.name = "\x81\x41";  // "、" in Shift_JIS
    TempDir cwd;
    WriteFile(cwd.File("image.d88"), BuildDisk(disk));
    const struct {
        const char* locale;
        const char* disk;
    } cases[] = {
        {"LANG=ja_JP.UTF-8",
         "\u30C7\u30A3\u30B9\u30AF 0: \u540D\u524D \"\u3001\"\u3001\u30E1\u30C7\u30A3\u30A2 "
         "0x00 (2D)"},
        {"LANG=de_DE.UTF-8", "disk 0: name \"\u3001\", media 0x00 (2D)"},
        {"LANG=fr_FR", "disk 0: name \"\\x81A\", media 0x00 (2D)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        RunOptions options;
        // Only LANG is set for the child. The expected lines give Japanese for ja_JP and English
        // for the others, and under fr_FR, which names no codeset, the name is shown escaped byte
        // by byte.
        options.environment = {c.locale};
        const RunResult run =
            RunProcess(D88InfoPath(), {"d88info", "image.d88"}, cwd.Path(), options);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(Lines(run.out).at(1), c.disk);
    }
}
#endif

TEST(InfoCommandTest, CommandLineErrorsGiveOneLineAndStatus1) {
    TempDir cwd;
    WriteFile(cwd.File("image.d88"), BuildDisk(PlanDisk()));
    RunOptions lost;
    // Output goes to a stream that refuses writes. The report, the help and the version must each
    // fail with status 1 and one line on stderr.
    lost.unwritableOutput = true;
    const struct {
        const char* what;
        std::vector<std::string> argv;
        RunOptions options;
        std::string err;
    } cases[] = {
        {"no argument",
         {"d88info"},
         {},
         "Usage: d88info [--json | --brief] [--disk N] d88file...\n"},
        {"--json and --brief together",
         {"./d88info", "--json", "--brief", "a.d88"},
         {},
         "Usage: ./d88info [--json | --brief] [--disk N] d88file...\n"},
        {"a missing image",
         {"d88info", "missing.d88"},
         {},
         "d88info: cannot open missing.d88: No such file or directory\n"},
        {"a directory", {"d88info", "."}, {}, "d88info: cannot open .: Is a directory\n"},
        {"an option it does not know",
         {"d88info", "-x"},
         {},
         "Usage: d88info [--json | --brief] [--disk N] d88file...\n"},
        {"an option it does not know and a file",
         {"d88info", "-x", "image.d88"},
         {},
         "Usage: d88info [--json | --brief] [--disk N] d88file...\n"},
        {"output that cannot be written", {"d88info", "image.d88"}, lost, kLostOutput},
        {"help that cannot be written", {"d88info", "--help"}, lost, kLostOutput},
        {"the version, that cannot be written", {"d88info", "--version"}, lost, kLostShortOutput},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult run = RunProcess(D88InfoPath(), c.argv, cwd.Path(), c.options);
        // Every case must end with status 1, nothing on stdout and exactly the expected line on
        // stderr. The usage line echoes argv[0] as given, as the ./d88info case shows.
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
    }
}

TEST(InfoCommandTest, HelpVersionAndAFileNamedLikeAnOption) {
    TempDir cwd;
    // This folder holds a file named -x, so -x given alone is read as that file, whereas with no
    // such file it yields the usage line.
    WriteFile(cwd.File("-x"), BuildDisk(PlanDisk()));
    const RunResult help = RunProcess(D88InfoPath(), {"d88info", "--help"}, cwd.Path());
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    // rfind at position 0 checks that the help text begins with the usage line and the first words
    // that follow it.
    EXPECT_EQ(
        help.out.rfind(
            "Usage: d88info [--json | --brief] [--disk N] d88file...\nShows the disks of a D88", 0),
        0u)
        << help.out;
    const RunResult version = RunProcess(D88InfoPath(), {"d88info", "--version"}, cwd.Path());
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "d88info " D88CUT_VERSION "\n");
    const RunResult file = RunProcess(D88InfoPath(), {"d88info", "-x"}, cwd.Path());
    EXPECT_EQ(file.status, 0) << file.err;
    EXPECT_EQ(file.out.rfind("1 disk\ndisk 0: name \"PLAN\"", 0), 0u) << file.out;

    // --help and --version are options wherever they stand, whatever the folder holds.
    WriteFile(cwd.File("--help"), BuildDisk(PlanDisk()));
    WriteFile(cwd.File("--version"), BuildDisk(PlanDisk()));
    EXPECT_EQ(RunProcess(D88InfoPath(), {"d88info", "--help"}, cwd.Path()).out, help.out);
    EXPECT_EQ(RunProcess(D88InfoPath(), {"d88info", "-x", "--help"}, cwd.Path()).out, help.out);
    EXPECT_EQ(RunProcess(D88InfoPath(), {"d88info", "--json", "--version"}, cwd.Path()).out,
              version.out);
    // After "--" the argument is a file name, so --help here is the image just written, and --json
    // reports on it.
    const RunResult named =
        RunProcess(D88InfoPath(), {"d88info", "--json", "--", "--help"}, cwd.Path());
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(named.out.rfind("{\n  \"format\": 2,", 0), 0u) << named.out;
}

}  // namespace
}  // namespace d88test
