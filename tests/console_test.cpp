// What the programs share at the console: one reading of the command line,
// a run's standard output, the wait of a console of their own, and the one
// JSON writer.

#include "console/console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/json_writer.h"
#include "tests/test_support.h"

namespace d88test {
namespace {

using namespace d88console;
using d88words::Word;

// With argc 0 and no argv[0], ReadCommandLine falls back to the name in the Program description,
// "d88cut". When argv[0] is present, it is reported exactly as given, with its leading "./" and
// its "-1.0" suffix, rather than being trimmed to the tool's name.
TEST(ConsoleTest, UsageNamesTheToolWhenGivenNoProgramName) {
    char* none[] = {nullptr};
    // Only the name in this description is checked below. The other fields are filled so the
    // aggregate is complete.
    const Program cut = {"d88cut", "[d88file]", Word::kHelpCut, 0,   Word::kHelpCut, Word::kHelpCut,
                         1,        1,           true,           true};
    EXPECT_STREQ(ReadCommandLine(0, none, cut).program, "d88cut");
    char name[] = "./d88cut-1.0";
    char* given[] = {name, nullptr};
    EXPECT_STREQ(ReadCommandLine(1, given, cut).program, "./d88cut-1.0");
}

// Each case builds argv as "d88info" plus its arguments, then compares the action, the one path
// and the json flag. The table shows the ranking between requests. "--help" wins over "--version"
// and over paths. "--version" wins even when two paths alone would be a usage error. An unknown
// option gives kUsage. A lone "-" is a path. "--" ends the options, so every later argument is a
// path, but "--" with nothing after it leaves no path at all.
TEST(ConsoleTest, OneRuleForOptionsAndPaths) {
    TempDir cwd;
    // The file really exists, so the case below shows that a path naming an existing file is taken
    // as a path and returned as the same text.
    WriteFile(cwd.File("-x.d88"), {});
    const std::string taken = cwd.File("-x.d88");
    const struct {
        const char* what;
        std::vector<std::string> args;
        Action action;
        // The single path expected, or nullptr where the line yields none.
        const char* path;
        // Whether --json was taken as the program's own option. It is false wherever the word came
        // after "--".
        bool json;
    } cases[] = {
        {"a path", {"a.d88"}, Action::kRun, "a.d88", false},
        {"no path", {}, Action::kUsage, nullptr, false},
        {"two paths", {"a.d88", "b.d88"}, Action::kUsage, nullptr, false},
        {"help after a path", {"a.d88", "--help"}, Action::kHelp, nullptr, false},
        {"help and version", {"--version", "--help"}, Action::kHelp, nullptr, false},
        {"version among paths", {"a.d88", "--version", "b.d88"}, Action::kVersion, nullptr, false},
        {"-- makes help a path", {"--", "--help"}, Action::kRun, "--help", false},
        {"-- ends the options", {"--json", "--", "--json"}, Action::kRun, "--json", true},
        {"its own option after the path", {"a.d88", "--json"}, Action::kRun, "a.d88", true},
        {"an option it does not know", {"-q", "a.d88"}, Action::kUsage, nullptr, false},
        {"a file named like an option", {taken}, Action::kRun, taken.c_str(), false},
        {"a lone dash is a path", {"-"}, Action::kRun, "-", false},
        {"only --", {"--"}, Action::kUsage, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // ReadCommandLine takes char* as main does. The pointers lead into c.args and the literal,
        // and both outlive the call.
        std::vector<char*> argv = {const_cast<char*>("d88info")};
        for (const std::string& arg : c.args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        // A program of one image and one option of its own.
        const Program info = {
            "d88info", "d88file", Word::kHelpInfo, kOptionJson, Word::kHelpJson, Word::kHelpJson,
            1,         1,         false,           false};
        // The count includes argv[0], so a case with no arguments passes 1.
        const CommandLine line = ReadCommandLine(static_cast<int>(argv.size()), argv.data(), info);
        EXPECT_EQ(line.action, c.action);
        // A nullptr on either side becomes "(none)", so no std::string is built from a null
        // pointer and a mismatch still prints readably.
        EXPECT_EQ(line.path == nullptr ? std::string("(none)") : std::string(line.path),
                  c.path == nullptr ? std::string("(none)") : std::string(c.path));
        EXPECT_EQ(line.json, c.json);
    }
}

// Options that take a value, and programs that take several paths. The two descriptions differ in
// which option bits they accept and in their trailing fields. As the cases show, cut rejects
// --json, info rejects -C, and only info reads three images in one run.
TEST(ConsoleTest, OptionsWithValuesAndManyPaths) {
    // d88cut's and d88info's options, as the programs declare them.
    const Program cut = {"d88cut",
                         "[d88file]",
                         Word::kHelpCut,
                         kOptionDisk | kOptionDirectory,
                         Word::kHelpDiskCut,
                         Word::kHelpDirectoryCut,
                         1,
                         1,
                         true,
                         true};
    const Program info = {"d88info",
                          "d88file...",
                          Word::kHelpInfo,
                          kOptionJson | kOptionBrief | kOptionDisk,
                          Word::kHelpDiskInfo,
                          Word::kHelpDiskInfo,
                          1,
                          0,
                          false,
                          false};
    const struct {
        const char* what;
        const Program* program;
        std::vector<std::string> args;
        Action action;
        // The expected --disk value. It is 0 in the cases that give no --disk.
        long disk;
        // The expected -C or --directory value, or nullptr where none is given.
        const char* directory;
        std::vector<std::string> paths;
    } cases[] = {
        {"--disk N", &cut, {"--disk", "1", "a.d88"}, Action::kRun, 1, nullptr, {"a.d88"}},
        {"--disk=N", &cut, {"a.d88", "--disk=12"}, Action::kRun, 12, nullptr, {"a.d88"}},
        {"-C DIR", &cut, {"-C", "out", "a.d88"}, Action::kRun, 0, "out", {"a.d88"}},
        {"--directory=DIR", &cut, {"--directory=out", "a.d88"}, Action::kRun, 0, "out", {"a.d88"}},
        {"a disk that is no number",
         &cut,
         {"--disk", "x", "a.d88"},
         Action::kUsage,
         0,
         nullptr,
         {}},
        {"a negative disk", &cut, {"--disk=-1", "a.d88"}, Action::kUsage, 0, nullptr, {}},
        {"--disk with no value", &cut, {"a.d88", "--disk"}, Action::kUsage, 0, nullptr, {}},
        {"another program's option", &cut, {"--json", "a.d88"}, Action::kUsage, 0, nullptr, {}},
        {"-- makes --disk a path", &cut, {"--", "--disk"}, Action::kRun, 0, nullptr, {"--disk"}},
        {"a value that looks like an option",
         &cut,
         {"-C", "--help", "a.d88"},
         Action::kRun,
         0,
         "--help",
         {"a.d88"}},
        {"many images",
         &info,
         {"a.d88", "--disk", "2", "b.d88", "c.d88"},
         Action::kRun,
         2,
         nullptr,
         {"a.d88", "b.d88", "c.d88"}},
        {"--json and --brief",
         &info,
         {"--json", "--brief", "a.d88"},
         Action::kUsage,
         0,
         nullptr,
         {}},
        {"-C is not d88info's", &info, {"-C", "out", "a.d88"}, Action::kUsage, 0, nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // argv[0] is the program's own name, so each case reads as that tool would be started.
        std::vector<char*> argv = {const_cast<char*>(c.program->name)};
        for (const std::string& arg : c.args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        const CommandLine line =
            ReadCommandLine(static_cast<int>(argv.size()), argv.data(), *c.program);
        EXPECT_EQ(line.action, c.action);
        // The cases that expect a usage error leave the other fields at zero, so those fields are
        // compared only for a run.
        if (line.action != Action::kRun) {
            continue;
        }
        EXPECT_EQ(line.disk, c.disk);
        EXPECT_EQ(line.directory == nullptr ? "(none)" : std::string(line.directory),
                  c.directory == nullptr ? "(none)" : c.directory);
        // ASSERT rather than EXPECT stops the case before the loop below indexes c.paths past its
        // end.
        ASSERT_EQ(line.given, static_cast<int>(c.paths.size()));
        for (int i = 0; i < line.given; ++i) {
            // PathAt returns the paths in the order they were given, passing over options and
            // their values. In "many images", --disk 2 sits between a.d88 and b.d88, yet the paths
            // still come back as a.d88, b.d88, c.d88.
            EXPECT_EQ(PathAt(line, i), c.paths[static_cast<std::size_t>(i)]);
        }
        // One past the last path yields nullptr, which marks the end.
        EXPECT_EQ(PathAt(line, line.given), nullptr);
    }
}

// Finish must report a write error even when the error happened before it was called and nothing
// is left to flush.
TEST(ConsoleTest, AWriteThatFailedEarlierStillFailsTheRun) {
    TempDir dir;
    WriteFile(dir.File("read-only"), {});
    // A stream open only for reading refuses the write and keeps its error
    // flag; the flush at the end then has nothing to do and succeeds.
    std::FILE* stream = std::fopen(dir.File("read-only").c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    // The refused fputc sets the stream's error indicator. That indicator is the only trace of the
    // failure that Finish can find.
    EXPECT_EQ(std::fputc('x', stream), EOF);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Output("d88cut", d88words::Language::kEnglish, stream).Finish());
    // rfind with position 0 can only match at the very start. This checks the prefix of the
    // message while leaving the system's reason text after it unchecked.
    EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("d88cut: cannot write the output: ", 0),
              0u);
    std::fclose(stream);
}

// In the three flags, read from the case names, the first says the console is shown, the second
// that input comes from it, and the third that output goes to it. Of the cases listed, only the
// one with a single process and all three flags true waits.
TEST(ConsoleTest, WaitsForEnterOnlyWhereAPersonCanPressIt) {
    // processes: how many share the console, 0 with none, 1 when Windows
    // opened it for this program, more from a command prompt.
    const struct {
        const char* what;
        d88system::ConsoleFacts facts;
        bool waits;
    } cases[] = {
        {"no console", {0, false, false, false}, false},
        {"started from Explorer", {1, true, true, true}, true},
        {"a command prompt's console", {2, true, true, true}, false},
        {"a hidden console", {1, false, true, true}, false},
        {"input redirected", {1, true, false, true}, false},
        {"output redirected", {1, true, true, false}, false},
        {"hidden and redirected", {1, false, false, false}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ShouldWaitForEnter(c.facts), c.waits);
    }
}

// ShouldSayHowToDrop weighs the command line, the program and the console together. Only d88cut,
// given no image and started in a console that it alone holds, gets the hint. The info description
// differs from cut's in its option and in its last three fields.
TEST(ConsoleTest, DoubleClickedWithoutAnImageD88CutSaysHowToGiveItOne) {
    const Program cut = {
        "d88cut", "[d88file]", Word::kHelpCut, kOptionDisk, Word::kHelpDiskCut, Word::kHelpDiskCut,
        1,        1,           true,           true};
    const Program info = {
        "d88info", "d88file", Word::kHelpInfo, kOptionJson, Word::kHelpJson, Word::kHelpJson,
        1,         0,         false,           false};
    const d88system::ConsoleFacts explorer = {1, true, true, true};
    const d88system::ConsoleFacts prompt = {2, true, true, true};
    // A Windows-style argv[0]. It only names the program and plays no part in the decision.
    char name[] = "C:\\tools\\d88cut.exe";
    char image[] = "disk.d88";
    char other[] = "other.d88";
    char* none[] = {name, nullptr};
    char* two[] = {name, image, other, nullptr};
    EXPECT_TRUE(ShouldSayHowToDrop(ReadCommandLine(1, none, cut), cut, explorer));
    // From a prompt, with a wrong command line, or for d88info: the usage line alone.
    EXPECT_FALSE(ShouldSayHowToDrop(ReadCommandLine(1, none, cut), cut, prompt));
    // Two images are more than cut's description allows, so the line is a usage error and the hint
    // is not given.
    EXPECT_FALSE(ShouldSayHowToDrop(ReadCommandLine(3, two, cut), cut, explorer));
    EXPECT_FALSE(ShouldSayHowToDrop(ReadCommandLine(1, none, info), info, explorer));
    // In both languages it names what to drop onto and the page.
    for (const auto language : {d88words::Language::kEnglish, d88words::Language::kJapanese}) {
        // The hint is checked only for two substrings, so its wording may differ between languages
        // as long as each names the executable and the page.
        const std::string hint = d88words::Template(language, Word::kHelpDrop);
        EXPECT_NE(hint.find("d88cut.exe"), std::string::npos) << hint;
        EXPECT_NE(hint.find("d88cut.html"), std::string::npos) << hint;
    }
}

// Before each call the buffer is filled with 'x', so a result left without its terminator would
// end in stray x's and fail STREQ. A word holding a space is wrapped in the platform's quotes, and
// a plain word is copied bare.
TEST(ConsoleTest, AShellWordOfItsOwnWhateverTheBufferHeld) {
    char quoted[32];
    std::memset(quoted, 'x', sizeof quoted);
    ASSERT_TRUE(d88system::QuoteForShell("a b", quoted, sizeof quoted));
#ifdef _WIN32
    EXPECT_STREQ(quoted, "\"a b\"");
#else
    EXPECT_STREQ(quoted, "'a b'");
#endif
    std::memset(quoted, 'x', sizeof quoted);
    ASSERT_TRUE(d88system::QuoteForShell("plain.d88", quoted, sizeof quoted));
    EXPECT_STREQ(quoted, "plain.d88");
    std::memset(quoted, 'x', sizeof quoted);
    // Forty characters cannot fit in 32 bytes, so the call returns false.
    EXPECT_FALSE(d88system::QuoteForShell(std::string(40, 'a').c_str(), quoted, sizeof quoted));
    // A strlen of 31 shows that even the failed call wrote a terminator in the buffer's last byte.
    EXPECT_EQ(std::strlen(quoted), sizeof quoted - 1);
}

// What a JsonWriter wrote, as text.
class Written {
public:
    // The writer keeps the address of text. This Written must therefore outlive any writer it
    // hands out, and each write lands in text.
    JsonWriter Writer() { return JsonWriter(Append, &text); }
    std::string text;

private:
    // This is the writer's output callback. The context is the std::string* given in Writer, and
    // the size bytes are appended exactly as given.
    static void Append(void* context, const char* bytes, std::size_t size) {
        static_cast<std::string*>(context)->append(bytes, size);
    }
};

// A true second argument puts each member on its own line, indented two spaces per level. Without
// it, members stay inline and are separated by ", ". Break starts a new line inside an inline
// object, at its items' indent, which is "tracks" here. An empty array prints "[]" even when
// opened with lines. A lined array closes right after its last item ("}]"), while the outer lined
// object closes on a line of its own. Finish adds the final newline.
TEST(ConsoleTest, TheJsonWriterLaysOutWhatItIsToldOnLinesOrInline) {
    Written out;
    JsonWriter json = out.Writer();
    json.BeginObject(nullptr, true);
    json.Number("format", 2);
    json.Null("verdict");
    json.BeginArray("disks", true);
    json.BeginObject();
    json.Number("index", 0);
    json.Bool("readable", true);
    json.Break();
    json.BeginArray("tracks", true);
    json.EndArray();
    json.EndObject();
    json.BeginObject();
    json.Number("index", -1);
    json.BeginArray("marks");
    // A nullptr name writes a bare value, which is how array items are written.
    json.String(nullptr, "error");
    json.String(nullptr, "fm");
    json.EndArray();
    json.EndObject();
    json.EndArray();
    json.BeginArray("items", true);
    json.EndArray();
    json.EndObject();
    json.Finish();
    EXPECT_EQ(out.text,
              "{\n"
              "  \"format\": 2,\n"
              "  \"verdict\": null,\n"
              "  \"disks\": [\n"
              "    {\"index\": 0, \"readable\": true,\n"
              "    \"tracks\": []},\n"
              "    {\"index\": -1, \"marks\": [\"error\", \"fm\"]}],\n"
              "  \"items\": []\n"
              "}\n");
}

TEST(ConsoleTest, TheJsonWriterEscapesWhatAStringCannotHold) {
    Written out;
    JsonWriter json = out.Writer();
    json.BeginObject();
    const char text[] = "a\"b\\c\n\x01\x7F\xE3\x83\x95";
    // The length drops the array's terminating NUL so that it is not written into the string.
    json.String("t\"", text, sizeof text - 1);
    json.StringOrNull("none", nullptr);
    json.EndObject();
    EXPECT_EQ(out.text,
              "{\"t\\\"\": \"a\\\"b\\\\c\\u000A\\u0001\\u007F\xE3\x83\x95\", \"none\": null}");
}

// A nested array as the first item gets no separator. Forty opens and forty closes with no lines
// flag therefore give nothing but the brackets, with no depth limit reached.
TEST(ConsoleTest, TheJsonWriterNestsAsDeepAsItIsTold) {
    Written out;
    JsonWriter json = out.Writer();
    for (int i = 0; i < 40; ++i) {
        json.BeginArray();
    }
    for (int i = 0; i < 40; ++i) {
        json.EndArray();
    }
    EXPECT_EQ(out.text, std::string(40, '[') + std::string(40, ']'));
}

}  // namespace
}  // namespace d88test
