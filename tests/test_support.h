#pragma once
// Temporary folders, whole-file reads and writes, guarded buffers, what
// d88cut should write, and running the programs as processes or in this one, for the
// tests.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "builder/d88_builder.h"

namespace d88test {

using Bytes = d88builder::Bytes;

// A fresh folder, removed with everything in it when the holder goes, also
// when an assertion has failed.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path; }
    std::string File(const std::string& name) const { return path + "/" + name; }
    // Names of the entries in the folder, sorted.
    std::vector<std::string> List() const { return ListOf(path); }
    // The same of any folder.
    static std::vector<std::string> ListOf(const std::string& folder);

private:
    std::string path;
};

void WriteFile(const std::string& path, const Bytes& bytes);
// The text's lines, without their line ends.
std::vector<std::string> Lines(const std::string& text);
Bytes ReadFile(const std::string& path);
bool Exists(const std::string& path);

// The builder's edits for a sector that the test knows is there; throws,
// failing the test, when it is not.
d88builder::Sector& MustFind(d88builder::Disk& disk, int track, int r);
void MustRemove(d88builder::Disk& disk, int track, int r);

// Room for `size` bytes with guard bytes behind it, to see whether a read
// wrote past what it was given.
class GuardedBuffer {
public:
    static constexpr std::uint8_t kGuard = 0xCC;

    explicit GuardedBuffer(std::size_t size) : bytes(size + 64, kGuard), room(size) {}
    std::uint8_t* Data() { return bytes.data(); }
    std::int32_t Size() const { return static_cast<std::int32_t>(room); }
    std::uint8_t operator[](std::size_t i) const { return bytes[i]; }
    // The first `count` bytes.
    Bytes Head(std::size_t count) const {
        return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
    }
    // True when nothing was written from byte `from` on.
    bool UntouchedFrom(std::size_t from) const {
        return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(),
                           [](std::uint8_t b) { return b == kGuard; });
    }
    // True when nothing was written past the room.
    bool GuardsIntact() const { return UntouchedFrom(room); }

private:
    Bytes bytes;
    std::size_t room;
};

// One file that d88cut writes from a Standard2D disk: its name, its first
// sector counted from track 0, R 1, at 16 to a track, and its size.
struct ExpectedItem {
    std::string name;
    int sector;
    int length;
};

// Every file, in the order d88cut writes them.
const std::vector<ExpectedItem>& ExpectedPlan();

// One change to a skewed Standard2D disk that leaves one item not whole,
// and what reading that item then gives: d88cut's files, d88info's lines and
// ReadItem's outcome are all tested against these.
struct Damage {
    const char* what;
    std::function<void(d88builder::Disk&)> change;
    std::string item;
    // The item's bytes that are read; 0 when it is skipped.
    int read;
    // The first sector not read, the code of the reason d88info gives, for
    // "shortSector" the bytes its record holds, and how many of the item's
    // later sectors the disk holds.
    int unreadTrack;
    int unreadR;
    const char* reason;
    int held;
    int laterPresent;
};
const std::vector<Damage>& Damages();

// What d88cut says on standard error after a run on `image` that cut
// nothing because it is no D88 image, for the verdict's words; and after one
// in which only `items` (as "PROG skipped, MUS06 cut short (...)") were not
// cut whole.
std::string NotD88Line(const std::string& image, const std::string& verdict);
std::string NotWholeLine(const std::string& image, const std::string& items);

struct RunResult {
    int status = -1;  // exit status, or -1 when the process did not exit normally
    // The signal that ended the process, or 0 (POSIX systems only).
    int signal = 0;
    // What the process wrote, its line ends made "\n"...
    std::string out;
    std::string err;
    // ...and as it came: "\r\n" on Windows.
    std::string rawOut;
    std::string rawErr;
};

struct RunOptions {
    // Standard error goes into `out` with standard output, as with 2>&1.
    bool combineOutput = false;
    // The largest file, in bytes, that the process may write; 0 for no
    // limit. Not on Windows, which has no such limit.
    std::uint64_t fileSizeLimit = 0;
    // Standard output refuses every write: /dev/full, or on Windows a handle
    // open only for reading.
    bool unwritableOutput = false;
    // Standard input is a pipe with nothing in it. Not on Windows.
    bool pipeInput = false;
    // NAME=VALUE settings added to the environment. Not on Windows.
    std::vector<std::string> environment;
    // With fileSizeLimit: a write past it ends the process with SIGXFSZ, as
    // a kill would, instead of failing. Not on Windows.
    bool fileSizeKills = false;
    // This signal is sent to the process `stopAfterMicroseconds` after it
    // starts. Not on Windows.
    int stopSignal = 0;
    unsigned stopAfterMicroseconds = 0;
    // Standard output is a pipe whose reader has gone.
    bool closedOutput = false;
    // The process gets a console of its own that is hidden, as GUI front
    // ends start tools (Windows only). It must end within 20 seconds.
    bool hiddenConsole = false;
    // The process runs without root's rights, as user and group 65534
    // (nobody), where the test runs as root. Not on Windows.
    bool withoutRoot = false;
};

// Holds the file open as an emulator holds its disk, sharing it with no
// other program, while it lives (Windows only; elsewhere it holds nothing).
class HeldFile {
public:
    explicit HeldFile(const std::string& path);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

private:
    // Only Windows holds a file.
    [[maybe_unused]] void* handle = nullptr;
};

// Whether RunOptions::fileSizeLimit works here: not on Windows.
extern const bool kCanLimitFileSize;

// Starts the built d88cut as a process with these arguments (program name
// first) in the folder cwd, and waits for it, capturing its output outside
// that folder.
RunResult RunD88CutProcess(const std::vector<std::string>& argv, const std::string& cwd,
                           const RunOptions& options = {});
// Starts the program at this path the same way.
RunResult RunProcess(const std::string& program, const std::vector<std::string>& argv,
                     const std::string& cwd, const RunOptions& options = {});

// A program's run function called in this process, in the folder cwd, with
// these arguments (program name first); its output is captured and dropped.
// Returns its status.
int RunInThisProcess(int (*run)(int, char*[]), const std::vector<std::string>& argv,
                     const std::string& cwd);
// The number the next file opened would get; it grows if a file is left open.
int LowestFreeDescriptor();

// The version in the program's version resource (Windows), or "" where
// programs carry none.
std::string VersionResource(const std::string& program);

// For the per-system files: starts the program with its standard output and
// error going to these files, waits for it, and sets the result's status
// and signal.
void StartAndWait(const std::string& program, const std::vector<std::string>& argv,
                  const std::string& cwd, const RunOptions& options, const std::string& outPath,
                  const std::string& errPath, RunResult& result);

// The paths of the built programs.
// The d88info side: whether a line is among `lines`, and the line an item
// of the plan gets ("" when there is none).
bool HasLine(const std::vector<std::string>& lines, const std::string& wanted);
std::string ItemLine(const std::vector<std::string>& lines, const std::string& name);

// The lines with a long track line joined again: a track's records that go
// on below it, on lines indented by seven spaces, are put back after it.
std::vector<std::string> Unwrapped(const std::vector<std::string>& lines);

// d88info on these bytes as a file, in the C locale unless told otherwise.
RunResult RunInfo(const Bytes& image, const std::string& locale = "C");

// A blank disk as emulators ship it: a header alone, its size field the
// file's size, this media byte, and no track.
Bytes Blank(std::uint8_t media);

// A record of the size its size code says, as real images hold.
d88builder::Sector Full(int c, int h, int r, int n);

std::string D88CutPath();
std::string D88InfoPath();
std::string D88PutPath();
std::string MakeSamplePath();

}  // namespace d88test
