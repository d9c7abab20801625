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
        } else if (std::strcmp(argument, "--help") == 0) {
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

// The lines of the options that every program takes, after its own.
constexpr char kCommonOptions[] =
    "  --help     show this and exit\n"
    "  --version  show the version and exit\n";
constexpr char kEndOfOptionsOnePath[] =
    "  --         end the options: what follows is the image, whatever its name\n";
constexpr char kEndOfOptionsPaths[] =
    "  --         end the options: what follows are the files, whatever their names\n";

// "Usage: PROGRAM OPERANDS", the same in every language.
d88words::Line UsageLine(const char* program, const char* operands) {
    d88words::Line line;
    line.Add("Usage: ").Add(program).Add(" ").Add(operands);
    return line;
}

}  // namespace

int AnswerInsteadOfRunning(const CommandLine& line, const Program& program,
                           d88words::Language language) {
    Output output(program.name, language);
    switch (line.action) {
        case Action::kHelp:
            WriteLine(stdout, UsageLine(line.program, program.operands));
            std::fputs(program.about, stdout);
            if (program.ownOptionHelp != nullptr) {
                std::fputs(program.ownOptionHelp, stdout);
            }
            std::fputs(kCommonOptions, stdout);
            std::fputs(program.paths == 1 ? kEndOfOptionsOnePath : kEndOfOptionsPaths, stdout);
            return output.Finish() ? 0 : 1;
        case Action::kVersion:
            std::printf("%s %s\n", program.name, D88CUT_VERSION);
            return output.Finish() ? 0 : 1;
        case Action::kUsage: WriteLine(stderr, UsageLine(line.program, program.operands)); return 1;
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

d88words::Language UserLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') {
            return std::strncmp(value, "ja", 2) == 0 ? d88words::Language::kJapanese
                                                     : d88words::Language::kEnglish;
        }
    }
    return d88system::UserInterfaceIsJapanese() ? d88words::Language::kJapanese
                                                : d88words::Language::kEnglish;
}

void WriteLine(std::FILE* stream, const d88words::Line& line) {
    if (d88system::IsConsole(stream)) {
        d88words::Line whole;
        whole.Add(line.Text(), line.Size()).Add("\n");
        d88system::WriteConsoleText(stream, whole.Text(), whole.Size());
        return;
    }
    std::fwrite(line.Text(), 1, line.Size(), stream);
    std::fputc('\n', stream);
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
