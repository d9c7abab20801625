/*
 * Reads a program's command line against its Program description, answers help, version and usage
 * requests itself, and otherwise passes the parsed CommandLine to the program's body through
 * RunProgram. ReadCommandLine and PathAt classify arguments with the same KindOf, so PathAt can
 * reach paths past the first two that CommandLine keeps. Output remembers the first failed write
 * on its stream and reports it once, saying nothing for a closed pipe. The remaining functions
 * pick English or Japanese from the environment, turn error numbers into text, check the --disk
 * and --directory values against an opened image, and wait for Enter when ShouldWaitForEnter's
 * console facts all hold.
 */
#include "console/console.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "d88cut/version.h"
#include "system/system.h"

namespace d88console {

namespace {

// The kind of one argument before --.
enum class Argument { kPath, kEnd, kHelp, kVersion, kFlag, kValued, kUnknown };

// What the argument is to the program; for an option that takes a value,
// `value` is set when it is joined on ("--disk=2"), else left null.
Argument KindOf(const char* argument, const Program& program, bool& json, bool& brief,
                const char*& valued, const char*& value) {
    // Only an exact match, and only for an option the program declares.
    const auto is = [&](unsigned option, const char* name) {
        return (program.options & option) != 0 && std::strcmp(argument, name) == 0;
    };
    // Accepts the bare name, whose value is then the next argument, or the name, '=' and the
    // value; "--diskette" matches nothing, as the character after the name must end the argument
    // or be '='.
    const auto takes = [&](unsigned option, const char* name) {
        if ((program.options & option) == 0) {
            return false;
        }
        const std::size_t length = std::strlen(name);
        if (std::strncmp(argument, name, length) != 0 ||
            (argument[length] != '\0' && argument[length] != '=')) {
            return false;
        }
        valued = name;
        value = argument[length] == '=' ? argument + length + 1 : nullptr;
        return true;
    };
    // These are checked before the program's options, so every program accepts --help and
    // --version; "/?" counts only where TakesSlashOptions holds.
    if (std::strcmp(argument, "--") == 0) {
        return Argument::kEnd;
    }
    if (std::strcmp(argument, "--help") == 0 ||
        (d88system::TakesSlashOptions() && std::strcmp(argument, "/?") == 0)) {
        return Argument::kHelp;
    }
    if (std::strcmp(argument, "--version") == 0) {
        return Argument::kVersion;
    }
    // The third character tells the two flags apart: 'j' for --json, 'b' for --brief.
    if (is(kOptionJson, "--json") || is(kOptionBrief, "--brief")) {
        (argument[2] == 'j' ? json : brief) = true;
        return Argument::kFlag;
    }
    if (takes(kOptionDisk, "--disk") || takes(kOptionDirectory, "--directory") ||
        takes(kOptionDirectory, "-C")) {
        return Argument::kValued;
    }
    // A lone "-" is a path, and so is any dash-led argument that names something existing, so a
    // file called "-x" needs no "--".
    if (argument[0] == '-' && argument[1] != '\0' && !d88system::StatusOf(argument).exists) {
        return Argument::kUnknown;
    }
    return Argument::kPath;
}

// A disk number: decimal digits, 0 to what any image can hold.
bool ReadDiskNumber(const char* text, long& disk) {
    // The bound is checked before each digit is added, so the largest value accepted is 1,000,009
    // ("100000" then a 9) and long cannot overflow. Empty text sets disk to 0 and returns false.
    long number = 0;
    for (const char* at = text; *at != '\0'; ++at) {
        if (*at < '0' || *at > '9' || number > 100000) {
            return false;
        }
        number = number * 10 + (*at - '0');
    }
    disk = number;
    return text[0] != '\0';
}

}  // namespace

CommandLine ReadCommandLine(int argc, char* const argv[], const Program& program) {
    CommandLine line;
    // Without argv[0] the program's own name is used.
    line.program = argc > 0 && argv[0] != nullptr ? argv[0] : program.name;
    line.argc = argc;
    line.argv = argv;
    line.of = &program;
    bool help = false;
    bool version = false;
    bool wrong = false;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        const char* valued = nullptr;
        const char* value = nullptr;
        // After "--" every argument is a path, even a second "--".
        const Argument kind = optionsEnded
                                  ? Argument::kPath
                                  : KindOf(argument, program, line.json, line.brief, valued, value);
        switch (kind) {
            case Argument::kEnd: optionsEnded = true; break;
            case Argument::kHelp: help = true; break;
            case Argument::kVersion: version = true; break;
            case Argument::kFlag: break;
            case Argument::kUnknown: wrong = true; break;
            case Argument::kValued:
                if (value == nullptr) {
                    // A value not joined with '=' is the next argument, which the loop then skips;
                    // at the end of the line there is none.
                    value = i + 1 < argc ? argv[++i] : nullptr;
                }
                // --directory and -C both set line.directory, the last one given winning; only a
                // --disk value that is not a number records badOption, so a missing value gives
                // usage with no extra line.
                if (value == nullptr) {
                    wrong = true;
                } else if (std::strcmp(valued, "--disk") != 0) {
                    line.directory = value;
                } else if (!ReadDiskNumber(value, line.disk)) {
                    wrong = true;
                    line.badOption = valued;
                    line.badValue = value;
                }
                break;
            case Argument::kPath:
                // Only the first two paths are kept; given counts them all, and PathAt finds the
                // rest.
                if (line.given == 0) {
                    line.path = argument;
                } else if (line.given == 1) {
                    line.second = argument;
                }
                ++line.given;
                break;
        }
    }
    // mostPaths 0 sets no upper limit on the number of paths.
    const bool counted = line.given >= program.fewestPaths &&
                         (program.mostPaths == 0 || line.given <= program.mostPaths);
    // --json and --brief are two forms of one report.
    wrong = wrong || (line.json && line.brief);
    // Help outranks version and both outrank errors, so "--help --bogus" shows help; otherwise a
    // wrong argument or a path count out of range gives usage.
    line.action = help                ? Action::kHelp
                  : version           ? Action::kVersion
                  : !wrong && counted ? Action::kRun
                                      : Action::kUsage;
    // For every action but kRun the paths are null.
    if (line.action != Action::kRun) {
        line.path = nullptr;
        line.second = nullptr;
    }
    return line;
}

// Repeats ReadCommandLine's walk with throwaway json and brief flags, so the line is left as it
// is. For "a.d88 --disk 2 b.d88 c.d88", index 0 is a.d88 and index 2 is c.d88, the 2 being skipped
// as the option's value; an index past the last path gives null.
const char* PathAt(const CommandLine& line, int index) {
    bool optionsEnded = false;
    int found = 0;
    for (int i = 1; i < line.argc; ++i) {
        const char* argument = line.argv[i];
        bool json = false;
        bool brief = false;
        const char* valued = nullptr;
        const char* value = nullptr;
        const Argument kind =
            optionsEnded ? Argument::kPath : KindOf(argument, *line.of, json, brief, valued, value);
        optionsEnded = optionsEnded || kind == Argument::kEnd;
        // An option's value that stands on its own is the next argument.
        i += kind == Argument::kValued && value == nullptr ? 1 : 0;
        if (kind == Argument::kPath && found++ == index) {
            return argument;
        }
    }
    return nullptr;
}

namespace {

// "Usage: PROGRAM OPERANDS" on standard error, in every language.
void WriteUsage(const CommandLine& line, const Program& program) {
    // The name is quoted for the shell unless the program wants it exactly as called.
    const ShellWord quoted(line.program);
    d88words::Line usage;
    usage.Add("Usage: ")
        .Add(program.usageNameAsCalled ? line.program : quoted.Text())
        .Add(" ")
        .Add(program.operands);
    WriteLine(stderr, usage);
}

void WriteHelp(const CommandLine& line, const Program& program, d88words::Language language) {
    using d88words::Word;
    const ShellWord quoted(line.program);
    d88words::Line help;
    help.Say(language, Word::kHelpUsage,
             {{"program", program.usageNameAsCalled ? line.program : quoted.Text()},
              {"operands", program.operands}});
    help.Add("\n").Say(language, program.about);
    const struct {
        unsigned option;
        Word words;
    } lines[] = {{kOptionJson, Word::kHelpJson},
                 {kOptionBrief, Word::kHelpBrief},
                 {kOptionDisk, program.diskHelp},
                 {kOptionDirectory, program.directoryHelp}};
    // Only options this program accepts get a help line, in the order json, brief, disk,
    // directory.
    for (const auto& each : lines) {
        if ((program.options & each.option) != 0) {
            help.Add("\n").Say(language, each.words);
        }
    }
    help.Add("\n").Say(language, Word::kHelpHelp);
    help.Add("\n").Say(language, Word::kHelpVersion);
    // A program that takes at most one path gets the one-path closing line; any other, including
    // one with no limit, the many-paths line.
    help.Add("\n").Say(language, program.mostPaths == 1 ? Word::kHelpEndOne : Word::kHelpEndMany);
    WriteLine(stdout, help);
}

}  // namespace

// Returns -1 for kRun so the caller runs the body; help and version end with 0 unless Finish
// reports a failed write, and usage always ends with 1.
int AnswerInsteadOfRunning(const CommandLine& line, const Program& program,
                           d88words::Language language) {
    Output output(program.name, language);
    switch (line.action) {
        case Action::kHelp: WriteHelp(line, program, language); return output.Finish() ? 0 : 1;
        case Action::kVersion: {
            d88words::Line version;
            WriteLine(stdout,
                      version.Say(language, d88words::Word::kHelpVersionLine,
                                  {{"program", program.name}, {"version", D88CUT_VERSION}}));
            return output.Finish() ? 0 : 1;
        }
        case Action::kUsage:
            // The line naming the bad disk value comes before the usage line.
            if (line.badOption != nullptr) {
                d88words::Line bad;
                WriteLine(stderr, bad.Say(language, d88words::Word::kHelpBadDisk,
                                          {{"program", program.name}, {"value", line.badValue}}));
            }
            WriteUsage(line, program);
            if (ShouldSayHowToDrop(line, program, d88system::GetConsoleFacts())) {
                d88words::Line drop;
                WriteLine(stderr, drop.Say(language, d88words::Word::kHelpDrop));
            }
            return 1;
        case Action::kRun: break;
    }
    return -1;
}

// The wait follows every action, help and usage included; wroteFiles changes only when the body
// runs.
int RunProgram(int argc, char* argv[], const Program& program, RunBody body) {
    const CommandLine line = ReadCommandLine(argc, argv, program);
    const d88words::Language language = UserLanguage();
    bool wroteFiles = false;
    int status = AnswerInsteadOfRunning(line, program, language);
    if (status < 0) {
        status = body(line, language, wroteFiles);
    }
    WaitIfConsoleOfItsOwn(program.name, language, wroteFiles, line.directory);
    return status;
}

// errno is cleared first so that a failure read afterwards comes from this fflush; only the first
// failure is kept, for Finish to report.
void Output::Flush() {
    errno = 0;
    if (std::fflush(stream) != 0 && firstError == 0) {
        firstError = d88system::WriteFailure(errno, stream);
    }
}

bool Output::Finish() {
    errno = 0;
    // The error flag also catches a write that failed earlier in the run,
    // when the stream's buffer was flushed on its own.
    const bool flushed = std::fflush(stream) == 0;
    if (flushed && std::ferror(stream) == 0) {
        return true;
    }
    // An error kept by Flush is reported in place of the later one.
    const int error = firstError != 0 ? firstError : d88system::WriteFailure(errno, stream);
    // A reader that has gone, as head does, wanted no more: nothing to say.
    if (!d88system::IsClosedPipe(error)) {
        d88words::Line said;
        said.Say(language, d88words::Word::kOutputCannotWrite,
                 {{"program", program}, {"reason", ErrorText(error, language)}});
        WriteLine(stderr, said);
    }
    return false;
}

// All four facts must hold: another process on the console, a hidden window, or input or output
// that is not the console means no wait.
bool ShouldWaitForEnter(const d88system::ConsoleFacts& facts) {
    return facts.processes == 1 && facts.windowVisible && facts.inputIsConsole &&
           facts.outputIsConsole;
}

// Only when usage is shown with no path given at all, for a program that takes a dropped image,
// and when the console would wait.
bool ShouldSayHowToDrop(const CommandLine& line, const Program& program,
                        const d88system::ConsoleFacts& facts) {
    return program.takesDroppedImage && line.action == Action::kUsage && line.given == 0 &&
           ShouldWaitForEnter(facts);
}

ShellWord::ShellWord(const char* path) {
    // If quoting fails, the path is shown as it is, cut to fit the buffer.
    if (!d88system::QuoteForShell(path, text, sizeof text)) {
        std::snprintf(text, sizeof text, "%s", path);
    }
}

void WaitIfConsoleOfItsOwn(const char* program, d88words::Language language, bool wroteFiles,
                           const char* folder) {
    if (!ShouldWaitForEnter(d88system::GetConsoleFacts())) {
        return;
    }
    char current[1024];
    // The folder from --directory comes first, then the current folder; with neither, the
    // wrote-files sentence is left out and only the Enter prompt is shown.
    const char* where = folder != nullptr                                   ? folder
                        : d88system::CurrentFolder(current, sizeof current) ? current
                                                                            : nullptr;
    d88words::Line text;
    if (wroteFiles && where != nullptr) {
        text.Add("\n").Say(language, d88words::Word::kWaitWroteFiles,
                           {{"program", program}, {"folder", where}});
        text.Add("\n");
    }
    text.Say(language, d88words::Word::kWaitPressEnter).Add("\n");
    d88system::WaitForEnter(text.Text());
}

namespace {

// Whether a locale's name or a LANGUAGE entry ("ja_JP.UTF-8", "ja", "en")
// is of the language.
bool IsOf(const char* name, std::size_t length, const char* language) {
    // The first two letters must match and be followed by the end or by '_', '.' or '@':
    // "ja_JP.UTF-8" and "ja" are of "ja", "jam" is not.
    return length >= 2 && std::strncmp(name, language, 2) == 0 &&
           (length == 2 || std::strchr("_.@", name[2]) != nullptr);
}

bool NamesTheCLocale(const char* name) {
    // "C", "POSIX" and every "C." name such as "C.UTF-8".
    return std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0 ||
           std::strncmp(name, "C.", 2) == 0;
}

}  // namespace

d88words::Language UserLanguage() {
    using d88words::Language;
    const char* locale = nullptr;
    // LC_ALL wins over LC_MESSAGES, which wins over LANG; an empty variable is passed over as if
    // unset.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (locale == nullptr && value != nullptr && value[0] != '\0') {
            locale = value;
        }
    }
    if (locale == nullptr) {
        // Windows has the user's interface language; elsewhere it is the C locale.
        locale = d88system::UserInterfaceLanguage();
    }
    // As gettext does, the C locale speaks English whatever LANGUAGE says.
    if (locale == nullptr || NamesTheCLocale(locale)) {
        return Language::kEnglish;
    }
    // LANGUAGE is a list, "ja:en": the first entry that the table has wins.
    const char* list = std::getenv("LANGUAGE");
    // Entries of other languages are passed over, so "fr:ja:en" gives Japanese; an empty entry
    // between colons has length 0 and is skipped, and with no usable entry the locale's own
    // language decides.
    for (const char* at = list; at != nullptr && *at != '\0';) {
        const std::size_t length = std::strcspn(at, ":");
        if (IsOf(at, length, "ja") || IsOf(at, length, "en")) {
            return IsOf(at, length, "ja") ? Language::kJapanese : Language::kEnglish;
        }
        // Steps past the colon, or stops on the terminating zero after the last entry.
        at += length + (at[length] == ':' ? 1 : 0);
    }
    return IsOf(locale, std::strlen(locale), "ja") ? Language::kJapanese : Language::kEnglish;
}

void WriteLine(std::FILE* stream, const d88words::Line& line) {
    d88words::Line whole;
    // The text and its newline go out in one WriteText call.
    whole.Add(line.Text(), line.Size()).Add("\n");
    d88system::WriteText(stream, whole.Text(), whole.Size());
}

const char* ErrorText(int error, d88words::Language language) {
    using d88words::Word;
    // Errors with a text of their own get it in the user's language; any other gets strerror's
    // text.
    switch (error) {
        case ENOENT: return d88words::Template(language, Word::kErrorNoSuchFile);
        case EISDIR: return d88words::Template(language, Word::kErrorIsFolder);
        case EACCES: return d88words::Template(language, Word::kErrorPermission);
        case ENOSPC: return d88words::Template(language, Word::kErrorNoSpace);
        case EBUSY: return d88words::Template(language, Word::kErrorInUse);
        case ENOTDIR: return d88words::Template(language, Word::kErrorNotFolder);
        default: return std::strerror(error);
    }
}

bool CheckDiskAndFolder(const CommandLine& line, const char* program, const char* image,
                        std::int32_t diskCount, d88words::Language language) {
    d88words::Line said;
    // Disk 0 is never refused here, even for an image with no disks; with 3 disks, --disk 3 is
    // refused and --disk 2 accepted.
    if (line.disk > 0 && line.disk >= diskCount) {
        const ShellWord path(image);
        d88words::Line disks;
        disks.SayCount(language, diskCount, d88words::Word::kCountDisk,
                       d88words::Word::kCountDisks);
        WriteLine(stderr, said.Say(language, d88words::Word::kOpenNoSuchDisk,
                                   {{"program", program},
                                    {"disk", static_cast<long long>(line.disk)},
                                    {"path", path.Text()},
                                    {"disks", disks.Text()}}));
        return false;
    }
    if (line.directory != nullptr) {
        // A missing folder is reported with ENOENT's text, and a path that is not a folder with
        // ENOTDIR's.
        const d88system::FileStatus folder = d88system::StatusOf(line.directory);
        if (!folder.directory) {
            const ShellWord quoted(line.directory);
            WriteLine(
                stderr,
                said.Say(language, d88words::Word::kOpenFolder,
                         {{"program", program},
                          {"folder", quoted.Text()},
                          {"reason", ErrorText(folder.exists ? ENOTDIR : ENOENT, language)}}));
            return false;
        }
    }
    return true;
}

void ReportOpenFailure(const char* program, const char* path, int error,
                       d88words::Language language) {
    const ShellWord word(path);
    d88words::Line line;
    // ESPIPE, the error from a pipe, gets a message of its own.
    line.Say(language,
             error == ESPIPE ? d88words::Word::kOpenPipe : d88words::Word::kOpenCannotOpen,
             {{"program", program}, {"path", word.Text()}, {"reason", ErrorText(error, language)}});
    WriteLine(stderr, line);
}

}  // namespace d88console
