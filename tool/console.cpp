/*
 * Console endings the tools share: the program name for messages, a final flush that reports any
 * output lost during the run, and a pause before a window that belongs to this program alone
 * closes.
 */
#include "tool/console.h"

#include <cerrno>
#include <cstring>

#include "system/system.h"

const char* ProgramName(int argc, char* const argv[], const char* fallback) {
    return argc > 0 && argv[0] != nullptr ? argv[0] : fallback;
}

bool FinishOutput(const char* program) {
    return FinishStream(program, stdout);
}

bool FinishStream(const char* program, std::FILE* stream) {
    // errno is cleared so that an error left from earlier in the run is not reported; EIO stands
    // in when the flush and error flag set none.
    errno = 0;
    // The error flag also catches a write that failed earlier in the run,
    // when the stream's buffer was flushed on its own.
    const bool flushed = std::fflush(stream) == 0;
    if (flushed && std::ferror(stream) == 0) {
        return true;
    }
    const int error = errno != 0 ? errno : EIO;
    std::fprintf(stderr, "%s: cannot write the output: %s\n", program, std::strerror(error));
    return false;
}

bool OwnsItsConsole(int consoleProcesses) {
    // A count of 1 means this process is the console's only user.
    return consoleProcesses == 1;
}

void WaitIfConsoleOfItsOwn(const char* program, bool wroteFiles) {
    if (!OwnsItsConsole(d88system::ConsoleProcessCount())) {
        return;
    }
    char folder[1024];
    char text[1200];
    if (wroteFiles && d88system::CurrentFolder(folder, sizeof folder)) {
        std::snprintf(text, sizeof text, "\n%s wrote its files into %s\n", program, folder);
    } else {
        text[0] = '\0';
    }
    // The bound keeps the text within its 1200 bytes; when no files were written, or the folder is
    // unknown, only the prompt is shown.
    std::strncat(text, "Press Enter to close this window.\n", sizeof text - std::strlen(text) - 1);
    d88system::WaitForEnter(text);
}
