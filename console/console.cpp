#include "console/console.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "d88cut/version.h"
#include "system/system.h"

namespace d88console {

CommandLine ReadCommandLine(int argc, char* const argv[], const Program& program) {
    CommandLine line;
    line.program = argc > 0 && argv[0] != nullptr ? argv[0] : program.name;
    const char* ownOption = program.ownOption;
    bool help = false;
    bool version = false;
    bool unknown = false;
    bool optionsEnded = false;
    int given = 0;
    const auto take = [&](const char* argument) {
        if (given == 0) {
            line.path = argument;
        } else if (given == 1) {
            line.second = argument;
        }
        ++given;
    };
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (optionsEnded) {
            take(argument);
        } else if (std::strcmp(argument, "--") == 0) {
            optionsEnded = true;
        } else if (std::strcmp(argument, "--help") == 0 ||
                   (d88system::TakesSlashOptions() && std::strcmp(argument, "/?") == 0)) {
            help = true;
        } else if (std::strcmp(argument, "--version") == 0) {
            version = true;
        } else if (ownOption != nullptr && std::strcmp(argument, ownOption) == 0) {
            line.option = true;
        } else if (argument[0] == '-' && argument[1] != '\0' &&
                   !d88system::StatusOf(argument).exists) {
            unknown = true;
        } else {
            take(argument);
        }
    }
    line.given = given;
    line.action = help                                 ? Action::kHelp
                  : version                            ? Action::kVersion
                  : !unknown && given == program.paths ? Action::kRun
                                                       : Action::kUsage;
    if (line.action != Action::kRun) {
        line.path = nullptr;
        line.second = nullptr;
    }
    return line;
}

namespace {

// "Usage: PROGRAM OPERANDS" on standard error, in every language.
void WriteUsage(const CommandLine& line, const Program& program) {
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
    if (program.ownOption != nullptr) {
        help.Add("\n").Say(language, program.ownOptionHelp);
    }
    help.Add("\n").Say(language, Word::kHelpHelp);
    help.Add("\n").Say(language, Word::kHelpVersion);
    help.Add("\n").Say(language, program.paths == 1 ? Word::kHelpEndOne : Word::kHelpEndMany);
    WriteLine(stdout, help);
}

}  // namespace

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

int RunProgram(int argc, char* argv[], const Program& program, RunBody body) {
    const CommandLine line = ReadCommandLine(argc, argv, program);
    const d88words::Language language = UserLanguage();
    bool wroteFiles = false;
    int status = AnswerInsteadOfRunning(line, program, language);
    if (status < 0) {
        status = body(line, language, wroteFiles);
    }
    WaitIfConsoleOfItsOwn(program.name, language, wroteFiles);
    return status;
}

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

bool ShouldWaitForEnter(const d88system::ConsoleFacts& facts) {
    return facts.processes == 1 && facts.windowVisible && facts.inputIsConsole &&
           facts.outputIsConsole;
}

bool ShouldSayHowToDrop(const CommandLine& line, const Program& program,
                        const d88system::ConsoleFacts& facts) {
    return program.takesDroppedImage && line.action == Action::kUsage && line.given == 0 &&
           ShouldWaitForEnter(facts);
}

ShellWord::ShellWord(const char* path) {
    if (!d88system::QuoteForShell(path, text, sizeof text)) {
        std::snprintf(text, sizeof text, "%s", path);
    }
}

void WaitIfConsoleOfItsOwn(const char* program, d88words::Language language, bool wroteFiles) {
    if (!ShouldWaitForEnter(d88system::GetConsoleFacts())) {
        return;
    }
    char folder[1024];
    d88words::Line text;
    if (wroteFiles && d88system::CurrentFolder(folder, sizeof folder)) {
        text.Add("\n").Say(language, d88words::Word::kWaitWroteFiles,
                           {{"program", program}, {"folder", folder}});
        text.Add("\n");
    }
    text.Say(language, d88words::Word::kWaitPressEnter).Add("\n");
    d88system::WaitForEnter(text.Text());
}

namespace {

// Whether a locale's name or a LANGUAGE entry ("ja_JP.UTF-8", "ja", "en")
// is of the language.
bool IsOf(const char* name, std::size_t length, const char* language) {
    return length >= 2 && std::strncmp(name, language, 2) == 0 &&
           (length == 2 || std::strchr("_.@", name[2]) != nullptr);
}

bool NamesTheCLocale(const char* name) {
    return std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0 ||
           std::strncmp(name, "C.", 2) == 0;
}

}  // namespace

d88words::Language UserLanguage() {
    using d88words::Language;
    const char* locale = nullptr;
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
    for (const char* at = list; at != nullptr && *at != '\0';) {
        const std::size_t length = std::strcspn(at, ":");
        if (IsOf(at, length, "ja") || IsOf(at, length, "en")) {
            return IsOf(at, length, "ja") ? Language::kJapanese : Language::kEnglish;
        }
        at += length + (at[length] == ':' ? 1 : 0);
    }
    return IsOf(locale, std::strlen(locale), "ja") ? Language::kJapanese : Language::kEnglish;
}

void WriteLine(std::FILE* stream, const d88words::Line& line) {
    d88words::Line whole;
    whole.Add(line.Text(), line.Size()).Add("\n");
    d88system::WriteText(stream, whole.Text(), whole.Size());
}

const char* ErrorText(int error, d88words::Language language) {
    using d88words::Word;
    switch (error) {
        case ENOENT: return d88words::Template(language, Word::kErrorNoSuchFile);
        case EISDIR: return d88words::Template(language, Word::kErrorIsFolder);
        case EACCES: return d88words::Template(language, Word::kErrorPermission);
        case ENOSPC: return d88words::Template(language, Word::kErrorNoSpace);
        case EBUSY: return d88words::Template(language, Word::kErrorInUse);
        default: return std::strerror(error);
    }
}

void ReportOpenFailure(const char* program, const char* path, int error,
                       d88words::Language language) {
    const ShellWord word(path);
    d88words::Line line;
    line.Say(language,
             error == ESPIPE ? d88words::Word::kOpenPipe : d88words::Word::kOpenCannotOpen,
             {{"program", program}, {"path", word.Text()}, {"reason", ErrorText(error, language)}});
    WriteLine(stderr, line);
}

}  // namespace d88console
