/*
 * Helpers shared by the tests: temporary folders that remove themselves, whole-file reads and
 * writes, sector lookups that throw when the sector is absent, the expected cut plan and damage
 * cases, the exact lines d88cut should print, and ways to run the built programs. RunProcess sends
 * a child's standard output and error into files in a throwaway folder and waits through
 * StartAndWait. It then reads both files back, turns "\r\n" into "\n", and checks the text for
 * unfilled placeholders and overlong lines, so every test that runs a program also makes those
 * checks. RunInThisProcess instead calls a run function directly, after switching the current
 * folder and capturing the console through gtest.
 */
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "d88image/d88image.h"

namespace d88test {

TempDir::~TempDir() {
    // The error_code overloads keep the destructor from throwing, even when the folder is already
    // gone or cannot be changed.
    std::error_code ignored;
    // Tests make entries read-only or unwritable; give them back first.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path, ignored);
}

std::vector<std::string> TempDir::ListOf(const std::string& folder) {
    std::vector<std::string> names;
    // u8path reads the folder name as UTF-8, so non-ASCII names work on Windows too.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::u8path(folder))) {
        names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified, so the names are sorted to make lists comparable between
    // runs and systems.
    std::sort(names.begin(), names.end());
    return names;
}

void WriteFile(const std::string& path, const Bytes& bytes) {
    // A false return becomes an exception, which gtest reports as a failure of the test that
    // called it.
    if (!d88builder::SaveFile(path, bytes)) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops each '\n' and still returns a last line that has none, so "a\nb" and "a\nb\n"
    // both give two lines; empty text gives none; a '\r' stays on its line.
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    // istreambuf_iterator copies raw bytes without skipping whitespace, so binary images come back
    // unchanged.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path) {
    return std::filesystem::exists(path);
}

d88builder::Sector& MustFind(d88builder::Disk& disk, int track, int r) {
    d88builder::Sector* sector = d88builder::FindSector(disk, track, r);
    if (sector == nullptr) {
        throw std::runtime_error("no sector R " + std::to_string(r) + " on track " +
                                 std::to_string(track));
    }
    return *sector;
}

void MustRemove(d88builder::Disk& disk, int track, int r) {
    if (!d88builder::RemoveSector(disk, track, r)) {
        throw std::runtime_error("no sector R " + std::to_string(r) + " on track " +
                                 std::to_string(track));
    }
}

// Sectors count 16 to a track from track 0, R 1: MUS06 at 443 is 27×16+11, track 27 R 12, and its
// 768 bytes take R 12 to R 14, the sector its damage case removes.
const std::vector<ExpectedItem>& ExpectedPlan() {
    static const std::vector<ExpectedItem> items = {
        {"PROG", 32, 32768}, {"OP", 464, 3840},   {"MUS00", 432, 512}, {"MUS01", 434, 512},
        {"MUS02", 436, 256}, {"MUS03", 437, 256}, {"MUS04", 438, 512}, {"MUS05", 440, 768},
        {"MUS06", 443, 768}, {"MUS07", 446, 768}, {"MUS08", 449, 768}, {"MUS09", 452, 512},
    };
    return items;
}

const std::vector<Damage>& Damages() {
    using d88builder::Disk;
    // PROG starts at sector 32 (track 2, R 1), and erasing track 9 leaves tracks 2 to 8 read:
    // 7×16×256 = 28672 bytes; erasing track 2 instead leaves the 112 later sectors of tracks 3 to
    // 9.
    static const std::vector<Damage> damages = {
        {"track 2 missing", [](Disk& d) { d.tracks.erase(2); }, "PROG", 0, 2, 1, "noTrack", 0, 112},
        {"PROG stops at a missing track", [](Disk& d) { d.tracks.erase(9); }, "PROG", 28672, 9, 1,
         "noTrack", 0, 0},
        // The last sector of MUS06, whose place must come out as zeros, not
        // as what MUS05 left in the buffer.
        {"the last sector of MUS06 missing", [](Disk& d) { MustRemove(d, 27, 14); }, "MUS06", 512,
         27, 14, "notFound", 0, 0},
        {"MUS07 missing its sector on track 28", [](Disk& d) { MustRemove(d, 28, 1); }, "MUS07",
         512, 28, 1, "notFound", 0, 0},
        {"a first sector shorter than 256 bytes",
         [](Disk& d) { MustFind(d, 27, 5).data.resize(255); }, "MUS02", 0, 27, 5, "shortSector",
         255, 0},
        {"a first sector of the wrong size code", [](Disk& d) { MustFind(d, 29, 1).n = 2; }, "OP",
         0, 29, 1, "otherSize", 0, 14},
    };
    return damages;
}

std::string NotD88Line(const std::string& image, const std::string& verdict) {
    // Tests compare these lines whole, trailing "\n" included, so the wording must match d88cut's
    // exactly.
    return "d88cut: nothing was cut; " + image + " does not look like a D88 image: " + verdict +
           "; d88info " + image + " tells more\n";
}

std::string NotWholeLine(const std::string& image, const std::string& items) {
    return "d88cut: not every item was cut whole: " + items + "; d88info " + image + " tells why\n";
}

std::vector<std::string> Unwrapped(const std::vector<std::string>& lines) {
    std::vector<std::string> joined;
    for (const std::string& line : lines) {
        // A continuation starts with exactly eight spaces, not nine; substr(7) keeps one space as
        // separator, so "        R 5" appends " R 5". The first line is never joined, since there
        // is nothing before it.
        if (!joined.empty() && line.rfind("        ", 0) == 0 && line.rfind("         ", 0) != 0) {
            joined.back() += line.substr(7);
        } else {
            joined.push_back(line);
        }
    }
    return joined;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& wanted) {
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

std::string ItemLine(const std::vector<std::string>& lines, const std::string& name) {
    for (const std::string& line : lines) {
        // The trailing space makes the name match whole: "MUS0" does not pick up the line of
        // "MUS01". The first match wins.
        if (line.rfind("  " + name + " ", 0) == 0) {
            return line;
        }
    }
    return "";
}

RunResult RunInfo(const Bytes& image, [[maybe_unused]] const std::string& locale) {
    TempDir work;
    // The image goes in as a relative name, so the report shows "image.d88" rather than the
    // temporary path; the folder outlives the run, because the result is already read when it
    // goes.
    WriteFile(work.File("image.d88"), image);
    RunOptions options;
#ifndef _WIN32
    // The locale is used only where an environment can be passed, hence maybe_unused on Windows.
    options.environment = {"LC_ALL=" + locale};
#endif
    return RunProcess(D88InfoPath(), {"d88info", "image.d88"}, work.Path(), options);
}

Bytes Blank(std::uint8_t media) {
    d88builder::Disk disk;
    disk.name = "";
    disk.mediaType = media;
    return d88builder::BuildDisk(disk);
}

d88builder::Sector Full(int c, int h, int r, int n) {
    // Every byte is 0xE5, and the length comes from the size code through SectorLength.
    return d88builder::Record(c, h, r, n,
                              Bytes(static_cast<std::size_t>(d88image::SectorLength(n)), 0xE5));
}

std::string D88CutPath() {
    // These four paths are macros that must be defined when the tests are compiled.
    return D88CUT_PATH;
}

std::string D88InfoPath() {
    return D88INFO_PATH;
}

std::string D88PutPath() {
    return D88PUT_PATH;
}

std::string MakeSamplePath() {
    return MAKE_SAMPLE_PATH;
}

RunResult RunD88CutProcess(const std::vector<std::string>& argv, const std::string& cwd,
                           const RunOptions& options) {
    return RunProcess(D88CUT_PATH, argv, cwd, options);
}

int RunInThisProcess(int (*run)(int, char*[]), const std::vector<std::string>& argv,
                     const std::string& cwd) {
    // The strings are copied so that non-const char* can point into them, as a C main signature
    // needs; the copies live until run returns.
    std::vector<std::string> copies = argv;
    std::vector<char*> pointers;
    for (std::string& arg : copies) {
        pointers.push_back(arg.data());
    }
    // A null pointer ends argv as main expects, but argc counts only the arguments.
    pointers.push_back(nullptr);
    const std::filesystem::path previous = std::filesystem::current_path();
    // The current folder belongs to the whole process, so it is saved before the change and
    // restored after the run.
    std::filesystem::current_path(cwd);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = run(static_cast<int>(copies.size()), pointers.data());
    // The captured text is dropped, but it must be fetched to end each capture.
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    std::filesystem::current_path(previous);
    return status;
}

namespace {

// The console's line ends are the platform's: "\r\n" on Windows. The
// results keep them as they came and also give the text with "\n".
std::string WithNewlines(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A '\r' is dropped only when a '\n' follows, so "a\r\nb\r" becomes "a\nb\r".
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            out += text[i];
        }
    }
    return out;
}

// A {placeholder} that the words left unfilled, or "".
std::string UnfilledPlaceholder(const std::string& text) {
    for (std::size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at + 1)) {
        std::size_t end = at + 1;
        // Only letters may stand between the braces, so "{}", "{a b}" and a JSON object's "{\""
        // never count; "{verdict}" does.
        while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end])) != 0) {
            ++end;
        }
        if (end > at + 1 && end < text.size() && text[end] == '}') {
            return text.substr(at, end - at + 1);
        }
    }
    return "";
}

// The first line of the text longer than 200 characters once the paths the
// run was given are taken out of it, or "". Characters, not bytes: a
// Japanese line is measured as it reads.
std::string OverlongLine(const std::string& text, const std::vector<std::string>& argv) {
    for (const std::string& line : Lines(text)) {
        std::string rest = line;
        // argv[0] is skipped, and every occurrence of each later argument is removed, so a long
        // path given on the command line does not make a line overlong; an empty argument is never
        // searched for.
        for (std::size_t i = 1; i < argv.size(); ++i) {
            for (std::size_t at = rest.find(argv[i]); !argv[i].empty() && at != std::string::npos;
                 at = rest.find(argv[i])) {
                rest.erase(at, argv[i].size());
            }
        }
        const std::size_t characters = static_cast<std::size_t>(
            std::count_if(rest.begin(), rest.end(), [](char ch) { return (ch & 0xC0) != 0x80; }));
        if (characters > 200) {
            return line;
        }
    }
    return "";
}

}  // namespace

RunResult RunProcess(const std::string& program, const std::vector<std::string>& argv,
                     const std::string& cwd, const RunOptions& options) {
    // Output is captured in a folder of its own, so the files never appear in cwd, which tests
    // list.
    TempDir capture;
    const std::string outPath = capture.File("stdout");
    const std::string errPath = capture.File("stderr");
    // Both files are created empty before the start, so each exists for ReadFile even if the child
    // writes nothing.
    WriteFile(outPath, {});
    WriteFile(errPath, {});
    // Flushing every C stream first keeps anything this process still has buffered from coming out
    // after, or inside, the child's output.
    std::fflush(nullptr);
    RunResult result;
    StartAndWait(program, argv, cwd, options, outPath, errPath, result);
    const Bytes out = ReadFile(outPath);
    const Bytes err = ReadFile(errPath);
    result.rawOut.assign(out.begin(), out.end());
    result.rawErr.assign(err.begin(), err.end());
    result.out = WithNewlines(result.rawOut);
    result.err = WithNewlines(result.rawErr);
    // No run of any test may show words whose placeholder was not filled.
    EXPECT_EQ(UnfilledPlaceholder(result.out), "") << result.out;
    EXPECT_EQ(UnfilledPlaceholder(result.err), "") << result.err;
    // Nor a line too long to read, JSON aside.
    if (std::none_of(argv.begin(), argv.end(), [](const std::string& arg) {
            return arg.find("--json") != std::string::npos;
        })) {
        EXPECT_EQ(OverlongLine(result.out, argv), "");
    }
    EXPECT_EQ(OverlongLine(result.err, argv), "");
    return result;
}

}  // namespace d88test
