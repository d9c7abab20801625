// The shapes real images have, as d88info's text and d88cut's lines and
// status tell them, in English and in Japanese.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/test_support.h"

namespace d88test {
namespace {

using namespace d88builder;

// One image and what both tools are expected to report about it; a table of these drives the first
// test.
struct Shape {
    const char* what;
    Bytes image;
    // Lines d88info's report holds.
    std::vector<std::string> infoLines;
    // d88cut's summary, with IMAGE for the path, and how many files it writes.
    std::string cutErr;
    // How many files d88cut should write into its working directory; zero also means the run must
    // exit with status 1.
    std::size_t files;
};

// Replaces every "IMAGE" in the text with the path; each pass searches again from the start of the
// already-edited text, and the 5 is the length of "IMAGE".
std::string Replaced(std::string text, const std::string& path) {
    for (std::size_t at = text.find("IMAGE"); at != std::string::npos; at = text.find("IMAGE")) {
        text.replace(at, 5, path);
    }
    return text;
}

// Builds the table of shapes; an empty cutErr means d88cut must print nothing at all on standard
// error.
std::vector<Shape> Shapes() {
    // Shared opening of d88cut's summary for the three shapes that write no file; each case
    // appends that disk's layout and the pointer to d88info.
    const std::string nothingHeld =
        "d88cut: nothing was cut; disk 0 holds none of the sectors the items read, and is a ";
    return {
        {"2HD sectors under a 2D media byte",
         TwoHdUnder2dMedia(),
         {"disk 0: name \"TEST\", media 0x00 (2D), but its records are laid out as 2HD: 77 "
          "cylinders, 2 sides, 8 \u00D7 1024 bytes",
          "  OP     3840 bytes, track 29 C 14 H 1 R 1 to track 29 C 14 H 1 R 15: skipped; track 29 "
          "C 14 H 1 R 1: R 1 is there with N 3 (1024 bytes); d88cut reads N 1"},
         nothingHeld + "2HD disk: 77 cylinders, 2 sides, 8 sectors of 1024 bytes; d88info IMAGE "
                       "tells more\n",
         0},
        {"only track 0 stored",
         OnlyTrackZero(),
         {"disk 0: name \"TEST\", media 0x00 (2D)",
          "  PROG  32768 bytes, track 2 C 1 H 0 R 1 to track 9 C 4 H 1 R 16: skipped; track 2 is "
          "not in the image"},
         nothingHeld + "2D disk: 1 cylinder, 1 side, 16 sectors of 256 bytes; d88info IMAGE "
                       "tells more\n",
         0},
        {"zero-filled track slots",
         BlankTrackSlots(),
         {"  track  80: unformatted", "  track  83: unformatted",
          "  track  79: 16 records, C 39 H 1, N 1, R 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16"},
         "",
         12},
        {"dataless records before the real ones",
         DatalessRecordsFirst(),
         {"  OP     3840 bytes, track 29 C 14 H 1 R 1 to track 29 C 14 H 1 R 15: cut whole",
          "d88put can put back all twelve items"},
         "",
         12},
        {"one side at even track indices",
         SingleSidedAtEvenIndices(),
         {"disk 0: name \"TEST\", media 0x00 (2D), but its records are laid out as 1D: 40 "
          "cylinders, 1 side, 16 \u00D7 256 bytes",
          "  PROG  32768 bytes, track 2 C 1 H 0 R 1 to track 9 C 4 H 1 R 16: cut short, 4096 of "
          "32768 bytes read, the rest zeros; track 3 is not in the image; 48 later sectors of "
          "PROG are on the disk",
          "d88put can put back: MUS08, MUS09"},
         // Too long for one line: each item on a line of its own.
         "d88cut: not every item was cut whole; d88info IMAGE tells why:\n"
         "  PROG cut short (4096 of 32768 bytes read, the rest zeros)\n  OP skipped\n"
         "  MUS00 skipped\n  MUS01 skipped\n  MUS02 skipped\n  MUS03 skipped\n"
         "  MUS04 skipped\n  MUS05 skipped\n  MUS06 skipped\n  MUS07 skipped\n",
         3},
        {"cut off inside track 2",
         CutOffInsideTrack2(),
         {"  track   2: 1 record (sector count 16), C 1 H 0, N 1, R 1",
          "  PROG  32768 bytes, track 2 C 1 H 0 R 1 to track 9 C 4 H 1 R 16: skipped; track 2 C 1 "
          "H 0 R 1 N 1 holds 84 of 256 bytes"},
         nothingHeld + "2D disk: 2 cylinders, 2 sides, 16 sectors of 256 bytes; d88info IMAGE "
                       "tells more\n",
         0},
        {"a name without a terminator",
         NameWithoutTerminator(),
         {"disk 0: name \"ABCDEFGHIJKLMNOP\" (no terminator in its 17 bytes), media 0x00 (2D)"},
         "",
         12},
    };
}

// For each shape, runs d88info on the bytes and d88cut in a fresh directory, then checks the
// report lines, the exact summary, the exit status and the files written.
TEST(ShapesTest, D88InfoAndD88CutSayWhatIsThere) {
    for (const Shape& shape : Shapes()) {
        SCOPED_TRACE(shape.what);
        // d88info must succeed even on images d88cut cannot cut anything from.
        const RunResult info = RunInfo(shape.image);
        ASSERT_EQ(info.status, 0) << info.err;
        const std::vector<std::string> lines = Lines(info.out);
        // Each expected line is looked up with HasLine in the split output, so the order of lines
        // and any extra lines are not checked.
        for (const std::string& line : shape.infoLines) {
            EXPECT_TRUE(HasLine(lines, line)) << line << "\n" << info.out;
        }
        // A track's listing never runs into the next track's records.
        EXPECT_EQ(info.out.find("over 256"), std::string::npos);

        // A new directory for each shape, so the listing below counts only what this run wrote.
        TempDir cwd;
        WriteFile(cwd.File("image.d88"), shape.image);
        // The image is passed by its relative name, which is the path Replaced puts in place of
        // IMAGE.
        const RunResult cut = RunD88CutProcess({D88CutPath(), "image.d88"}, cwd.Path());
        // Standard error must match exactly, so the summary's wording and its trailing newline are
        // both fixed.
        EXPECT_EQ(cut.err, Replaced(shape.cutErr, "image.d88"));
        // A run that writes no file fails.
        EXPECT_EQ(cut.status, shape.files == 0 ? 1 : 0);
        // One more than the files cut, for image.d88 itself; with files at 0, d88cut must leave
        // only the image behind.
        EXPECT_EQ(cwd.List().size(), shape.files + 1);
    }
}

#ifndef _WIN32
// Checks which environment variables pick Japanese: LC_ALL over LC_MESSAGES over LANG, with
// LANGUAGE's first English or Japanese entry counted only when the locale is not C, and the choice
// made even if the locale is not installed.
TEST(ShapesTest, JapaneseWhereTheLocaleSaysSoWhetherOrNotItIsInstalled) {
    Bytes image = TwoHdUnder2dMedia();
    // Each case is the child's environment variables and whether Japanese output is expected.
    const struct {
        std::vector<std::string> environment;
        bool japanese;
    } cases[] = {
        {{"LANG=ja_JP.UTF-8"}, true},
        {{"LC_MESSAGES=ja_JP.eucJP", "LANG=en_US.UTF-8"}, true},
        {{"LC_ALL=C", "LANG=ja_JP.UTF-8"}, false},
        {{"LC_ALL=en_GB.UTF-8", "LC_MESSAGES=ja_JP.UTF-8"}, false},
        {{}, false},
        // LANGUAGE's first entry that is English or Japanese, but not in
        // the C locale, as gettext reads it.
        {{"LANG=en_US.UTF-8", "LANGUAGE=fr:ja:en"}, true},
        {{"LANG=ja_JP.UTF-8", "LANGUAGE=en_GB"}, false},
        {{"LANG=ja_JP.UTF-8", "LANGUAGE=de"}, true},
        {{"LANGUAGE=ja"}, false},
        {{"LC_ALL=C.UTF-8", "LANGUAGE=ja"}, false},
    };
    // Set from the first case's standard output for good.d88, so every later case must print the
    // same bytes.
    std::string englishOut;
    for (const auto& c : cases) {
        // Every case but the empty one is labelled by its first variable.
        SCOPED_TRACE(c.environment.empty() ? "no locale" : c.environment.front());
        TempDir cwd;
        WriteFile(cwd.File("image.d88"), image);
        RunOptions options;
        options.environment = c.environment;
        const RunResult info =
            RunProcess(D88InfoPath(), {"d88info", "image.d88"}, cwd.Path(), options);
        ASSERT_EQ(info.status, 0);
        const std::vector<std::string> lines = Lines(info.out);
        // The first line of d88info's report is the disk count, written in the chosen language.
        EXPECT_EQ(lines.at(0), c.japanese ? "\u30C7\u30A3\u30B9\u30AF 1 \u679A" : "1 disk");
        // The OP line for this image must appear in Japanese exactly when Japanese is expected; in
        // English it is the line the first shape checks.
        EXPECT_EQ(
            HasLine(lines,
                    "  OP     3840 \u30D0\u30A4\u30C8\u3001\u30C8\u30E9\u30C3\u30AF 29 C 14 H "
                    "1 R 1\u301C\u30C8\u30E9\u30C3\u30AF 29 C 14 H 1 R 15: "
                    "\u30B9\u30AD\u30C3\u30D7\u3057\u307E\u3059\u3002\u30C8\u30E9\u30C3\u30AF "
                    "29 C 14 H 1 R 1: R 1 \u306F\u3042\u308A\u307E\u3059\u304C N 3 (1024 "
                    "\u30D0\u30A4\u30C8) \u3067\u3059\u3002d88cut "
                    "\u304C\u8AAD\u3080\u306E\u306F N 1 "
                    "\u306E\u30BB\u30AF\u30BF\u30FC\u3067\u3059"),
            c.japanese)
            << info.out;

        const RunResult cut = RunD88CutProcess({D88CutPath(), "image.d88"}, cwd.Path(), options);
        // This image yields nothing to cut, so d88cut fails in every language.
        EXPECT_EQ(cut.status, 1);
        // rfind with position 0 only matches at the start, so this checks that the summary begins
        // with the language's opening words.
        EXPECT_EQ(cut.err.rfind(c.japanese ? "d88cut: \u4F55\u3082" : "d88cut: nothing", 0), 0u)
            << cut.err;

        // What d88cut prints on standard output is the same in every language.
        WriteFile(cwd.File("good.d88"), BuildDisk(Standard2D()));
        const RunResult good = RunD88CutProcess({D88CutPath(), "good.d88"}, cwd.Path(), options);
        EXPECT_EQ(good.status, 0);
        EXPECT_EQ(good.err, "");
        // The first case leaves englishOut empty until this line, so it compares its own output
        // with itself.
        englishOut = englishOut.empty() ? good.out : englishOut;
        EXPECT_EQ(good.out, englishOut);
    }
}

// Opening a missing file: the first line is the same fixed message in the locale's character set,
// and d88cut's own line that follows is in the locale's language and character set too.
TEST(ShapesTest, TheOpenFailureIsWrittenForTheTerminalThenSaysWhy) {
    // Expected first line for the locales that are not UTF-8 here, C and ja_JP.SJIS.
    const std::string shiftJis =
        "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x83\x49\x81\x5B\x83\x76\x83\x93\x82\xC5\x82\xAB"
        "\x82\xDC\x82\xB9\x82\xF1.\n";
    // Expected first line for the UTF-8 locales.
    const std::string utf8 =
        "\u30D5\u30A1\u30A4\u30EB\u3092\u30AA\u30FC\u30D7\u30F3\u3067\u304D\u307E\u305B\u3093.\n";
    const struct {
        std::vector<std::string> environment;
        std::string err;
    } cases[] = {
        {{"LC_ALL=C"}, shiftJis + "d88cut: cannot open 'no such.d88': No such file or directory\n"},
        // The next line is in the locale's set too: a stream has one encoding.
        {{"LANG=ja_JP.SJIS"},
         shiftJis + "d88cut: 'no such.d88' \x82\xF0\x8A"
                    "J\x82\xAF\x82\xDC\x82\xB9\x82\xF1: "
                    "\x83t\x83@\x83"
                    "C\x83\x8B\x82\xE0\x83t\x83H\x83\x8B\x83_\x81[\x82\xE0"
                    "\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\n"},
        {{"LC_ALL=C.UTF-8"},
         utf8 + "d88cut: cannot open 'no such.d88': No such file or directory\n"},
        {{"LANG=ja_JP.UTF-8"},
         utf8 + "d88cut: 'no such.d88' \u3092\u958B\u3051\u307E\u305B\u3093: "
                "\u30D5\u30A1\u30A4\u30EB\u3082\u30D5\u30A9\u30EB\u30C0\u30FC\u3082"
                "\u3042\u308A\u307E\u305B\u3093\n"},
    };
    // Runs each locale against the same missing file and checks the exit status, the whole of
    // standard error and the empty directory.
    for (const auto& c : cases) {
        // Every case sets at least one variable, so front() has an element.
        SCOPED_TRACE(c.environment.front());
        TempDir cwd;
        RunOptions options;
        options.environment = c.environment;
        // The name holds a space, and the expected messages quote it whole.
        const RunResult run = RunD88CutProcess({D88CutPath(), "no such.d88"}, cwd.Path(), options);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
        // A failed open must leave the working directory empty.
        EXPECT_TRUE(cwd.List().empty());
    }
}
#endif

}  // namespace
}  // namespace d88test
