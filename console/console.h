#pragma once
// What the programs share at the console: one reading of the command line,
// the help and usage lines, a run's standard output, the user's language,
// the lines that report a failure, and the wait of a console of their own.

#include <cstdint>
#include <cstdio>

#include "system/system.h"
#include "words/words.h"

namespace d88console {

// What the command line asks for.
enum class Action {
    kRun,      // one path, and the program's own option if it takes one
    kHelp,     // --help, wherever it stands
    kVersion,  // --version, wherever it stands
    kUsage,    // anything else: the usage line and status 1
};

// The options a program may take besides --help, --version and --.
enum Option : unsigned {
    kOptionJson = 1u << 0,       // --json
    kOptionBrief = 1u << 1,      // --brief
    kOptionDisk = 1u << 2,       // --disk N
    kOptionDirectory = 1u << 3,  // -C DIR, --directory DIR
};

// What a program says of itself: its usage line is "Usage: PROGRAM
// OPERANDS", and its help that line, `about`, a line for each option it
// takes and the lines of the options every program takes.
struct Program {
    const char* name;
    const char* operands;
    d88words::Word about;
    // The options it takes, of Option.
    unsigned options;
    // The lines of help of --disk and -C, which say what they are for.
    d88words::Word diskHelp;
    d88words::Word directoryHelp;
    // How many paths make a run: at least `fewestPaths`, at most
    // `mostPaths` (0 for any number).
    int fewestPaths;
    int mostPaths;
    // The usage line names the program as it was called, byte for byte;
    // otherwise quoted for the shell where it needs it, as paths are.
    bool usageNameAsCalled;
    // Started with no image in a console of its own, as by a double-click,
    // it says after its usage line that an image can be dropped onto it.
    bool takesDroppedImage;
};

struct CommandLine {
    Action action = Action::kUsage;
    // The name for the usage line: the program's path as it was called, or
    // the program's own name when the process was given none.
    const char* program = nullptr;
    // For kRun, the first path and the second; PathAt gives any of them.
    const char* path = nullptr;
    const char* second = nullptr;
    // How many paths were given.
    int given = 0;
    // The options given.
    bool json = false;
    bool brief = false;
    // --disk N: the disk the program works on, 0 when it was not given.
    long disk = 0;
    // -C DIR: the folder of the items' files; null for the current one.
    const char* directory = nullptr;
    // An option whose value is wrong, and that value, for the line that
    // says so before the usage line.
    const char* badOption = nullptr;
    const char* badValue = nullptr;
    // The arguments and the program, for PathAt.
    int argc = 0;
    char* const* argv = nullptr;
    const Program* of = nullptr;
};

// One rule for every program: --help and --version are options wherever
// they stand, even when a file has that name, and --help wins over
// --version (on Windows, /? is --help too); `--` ends the options, so
// whatever follows is a path. Before it, the options the program takes are
// options (--disk N or --disk=N, -C DIR, --directory DIR or
// --directory=DIR), and any other argument that starts with '-' is an
// option it does not know, unless a file has that name. The number of paths
// the program takes makes a run.
CommandLine ReadCommandLine(int argc, char* const argv[], const Program& program);

// Path `index` (from 0) of a line that ReadCommandLine read.
const char* PathAt(const CommandLine& line, int index);

// The standard output of one run: what is flushed, and the first failure to
// write it, which fails the run at its end.
class Output {
public:
    Output(const char* name, d88words::Language in, std::FILE* to = stdout)
        : program(name), language(in), stream(to) {}
    // Flushes now, so that what is written stands in a log even when the
    // process is killed; a failure is kept for Finish.
    void Flush();
    // Flushes at the end of the run. When anything written was lost, says
    // so on standard error as "PROGRAM: cannot write the output: reason"
    // (nothing when the reader has gone) and returns false.
    bool Finish();

private:
    const char* program;
    d88words::Language language;
    std::FILE* stream;
    int firstError = 0;
};

// What a program says instead of running: for kHelp its usage line and
// help on standard output, for kVersion its name and version, for kUsage
// the usage line on standard error. Returns the exit status, or -1 for
// kRun, which is left to the program.
int AnswerInsteadOfRunning(const CommandLine& line, const Program& program,
                           d88words::Language language);

// What a program does once its command line asks it to run; sets
// `wroteFiles` when it wrote files. Returns the exit status.
using RunBody = int (*)(const CommandLine& line, d88words::Language language, bool& wroteFiles);

// Every program's run: reads the command line, answers help, version and
// usage, or calls `body`; then, on every way out, waits for Enter where the
// console is the program's own, so that its window stays until it is read.
int RunProgram(int argc, char* argv[], const Program& program, RunBody body);

// True when a person can press Enter and would otherwise lose the lines:
// the console is the program's alone, as Windows opens one for a program
// started from Explorer, and would close the moment it ends; its window is
// on the screen; and standard input and output are that console. A hidden
// console, or one the caller redirected, never waits.
bool ShouldWaitForEnter(const d88system::ConsoleFacts& facts);

// Whether, after its usage line, the program says that an image can be
// dropped onto it: it takes one, was given no path, and the console is its
// own, as when it is started from Explorer by a double-click.
bool ShouldSayHowToDrop(const CommandLine& line, const Program& program,
                        const d88system::ConsoleFacts& facts);

// When ShouldWaitForEnter, says on the console where the files went (when
// the program wrote any) and waits for Enter, so the window stays until
// its lines are read.
// `folder` is where they went: -C's, or null for the current one.
void WaitIfConsoleOfItsOwn(const char* program, d88words::Language language, bool wroteFiles,
                           const char* folder = nullptr);

// The path quoted for the user's shell where it needs it, in a buffer of
// the holder's own; the path itself when it cannot be quoted whole.
class ShellWord {
public:
    explicit ShellWord(const char* path);
    const char* Text() const { return text; }

private:
    char text[4096];
};

// The user's language, as gettext picks it from the first of LC_ALL,
// LC_MESSAGES and LANG that is set (on Windows, with none set, the user's
// interface language): English in the C locale; otherwise the first entry
// of LANGUAGE ("ja:en") that is English or Japanese, or else the locale's,
// Japanese when it starts with "ja", whether that locale is installed or
// not.
d88words::Language UserLanguage();

// Writes the line and a line feed to the stream in the encoding its reader
// reads (d88system::WriteText).
void WriteLine(std::FILE* stream, const d88words::Line& line);

// The reason of an errno in the language: the common ones from the word
// table, any other as the C library says it.
const char* ErrorText(int error, d88words::Language language);

// "PROGRAM: cannot open PATH: reason" on standard error, the path quoted
// for the shell; for a pipe or a device, that the program reads a saved file.
// What --disk and -C ask of the open image at `path` and of a folder: that
// the image holds disk N (disk 0 always passes, so that a file without it is
// judged as it always was), and that DIR is a folder. Says why not on
// standard error, and returns false then.
bool CheckDiskAndFolder(const CommandLine& line, const char* program, const char* path,
                        std::int32_t diskCount, d88words::Language language);

void ReportOpenFailure(const char* program, const char* path, int error,
                       d88words::Language language);

}  // namespace d88console
