#include "console/console.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "d88cut/version.h"
#include "system/system.h"

namespace d88console {

CommandLine ReadCommandLine(int argc, char* const argv[], const char* programName,
                            const char* ownOption, int paths) {
    CommandLine line;
    line.program = argc > 0 && argv[0] != nullptr ? argv[0] : programName;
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
    line.action = help                         ? Action::kHelp
                  : version                    ? Action::kVersion
                  : !unknown && given == paths ? Action::kRun
                                               : Action::kUsage;
    if (line.action != Action::kRun) {
        line.path = nullptr;
        line.second = nullptr;
    }
    return line;
}

namespace {

// "Usage: PROGRAM OPERANDS", the same in every language.
d88words::Line UsageLine(const char* program, const char* operands) {
    d88words::Line line;
    line.Add("Usage: ").Add(program).Add(" ").Add(operands);
    return line;
}

}  // namespace

int AnswerInsteadOfRunning(const CommandLine& line, const char* name, const char* operands,
                           const char* help) {
    switch (line.action) {
        case Action::kHelp:
            WriteLine(stdout, UsageLine(line.program, operands));
            std::fputs(help, stdout);
            return FinishOutput(name) ? 0 : 1;
        case Action::kVersion:
            std::printf("%s %s\n", name, D88CUT_VERSION);
            return FinishOutput(name) ? 0 : 1;
        case Action::kUsage: WriteLine(stderr, UsageLine(line.program, operands)); return 1;
        case Action::kRun: break;
    }
    return -1;
}

namespace {

// Why a flush of standard output by FlushOutput first failed; 0 while none has.
int g_outputError = 0;

// `earlier`: the reason of a failure seen before, or 0.
bool Finish(const char* program, std::FILE* stream, int earlier) {
    errno = 0;
    // The error flag also catches a write that failed earlier in the run,
    // when the stream's buffer was flushed on its own.
    const bool flushed = std::fflush(stream) == 0;
    if (flushed && std::ferror(stream) == 0) {
        return true;
    }
    const int error = earlier != 0 ? earlier : errno != 0 ? errno : EIO;
    // A reader that has gone, as head does, wanted no more: nothing to say.
    if (!d88system::IsClosedPipe(error)) {
        const d88words::Language language = UserLanguage();
        d88words::Line line;
        line.Say(language, d88words::Word::kOutputCannotWrite,
                 {{"program", program}, {"reason", ErrorText(error, language)}});
        WriteLine(stderr, line);
    }
    return false;
}

}  // namespace

void FlushOutput() {
    errno = 0;
    if (std::fflush(stdout) != 0 && g_outputError == 0) {
        g_outputError = errno != 0 ? errno : EIO;
    }
}

bool FinishOutput(const char* program) {
    return Finish(program, stdout, g_outputError);
}

bool FinishStream(const char* program, std::FILE* stream) {
    return Finish(program, stream, 0);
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

void WaitIfConsoleOfItsOwn(const char* program, bool wroteFiles) {
    if (!ShouldWaitForEnter(d88system::GetConsoleFacts())) {
        return;
    }
    const d88words::Language language = UserLanguage();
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

namespace {

// A dot name beside `path` that holds its file name and the program's, so
// nobody takes a leftover for the file; unique to this process, and to the
// attempt when a name is taken. False when the name does not fit.
bool TemporaryName(const char* path, const char* program, int attempt, char (&temporary)[4096]) {
    const char* slash = std::strrchr(path, '/');
#ifdef _WIN32
    const char* backslash = std::strrchr(path, '\\');
    slash = backslash != nullptr && (slash == nullptr || backslash > slash) ? backslash : slash;
#endif
    const int folder = slash == nullptr ? 0 : static_cast<int>(slash - path + 1);
    const int size = std::snprintf(temporary, sizeof temporary, "%.*s.%s.%s-%ld-%d", folder, path,
                                   path + folder, program, d88system::ProcessId(), attempt);
    return size > 0 && static_cast<std::size_t>(size) < sizeof temporary;
}

}  // namespace

int ReplaceFile(const char* path, const char* program, FileWriter write, void* context,
                std::FILE*& stream) {
    char temporary[4096];
    errno = 0;
    for (int attempt = 0; attempt < 100 && stream == nullptr; ++attempt) {
        if (!TemporaryName(path, program, attempt, temporary)) {
            return ENAMETOOLONG;
        }
        stream = d88system::CreateNewFile(temporary);
        if (stream == nullptr && errno != EEXIST) {
            break;
        }
    }
    if (stream == nullptr) {
        return errno != 0 ? errno : EIO;
    }
    errno = 0;
    bool written = write(stream, context);
    int error = errno;
    if (std::fclose(stream) != 0 && written) {
        written = false;
        error = errno;
    }
    stream = nullptr;
    if (written) {
        error = d88system::RenameOver(temporary, path);
    } else if (error == 0) {
        error = EIO;
    }
    if (error != 0) {
        std::remove(temporary);
    }
    d88system::ForgetOnStop();
    return error;
}

int ReplaceFile(const char* path, const char* program, const std::uint8_t* bytes, std::size_t size,
                std::FILE*& stream) {
    struct Bytes {
        const std::uint8_t* data;
        std::size_t size;
    } whole = {bytes, size};
    return ReplaceFile(
        path, program,
        [](std::FILE* to, void* context) {
            const Bytes& them = *static_cast<const Bytes*>(context);
            return std::fwrite(them.data, 1, them.size, to) == them.size;
        },
        &whole, stream);
}

}  // namespace d88console
