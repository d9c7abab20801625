// Temporary folders and running programs on POSIX systems.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "tests/test_support.h"

namespace d88test {

// The child below caps file size with setrlimit; tests that need such a cap check this flag and
// skip without it.
const bool kCanLimitFileSize = true;

TempDir::TempDir() {
    // mkdtemp rewrites the trailing XXXXXX in place, so after the call the pattern string holds
    // the created folder's path.
    std::string pattern = (std::filesystem::temp_directory_path() / "d88cut-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path = pattern;
}

void StartAndWait(const std::string& program, const std::vector<std::string>& argv,
                  const std::string& cwd, const RunOptions& options, const std::string& outPath,
                  const std::string& errPath, RunResult& result) {
    // execv needs a null-terminated array of char*; these point into argv's strings, which live
    // until execv replaces the process.
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);

    int input[2] = {-1, -1};
    if (options.pipeInput && pipe(input) != 0) {
        throw std::runtime_error("pipe failed");
    }
    // A pipe whose reading end is closed before the program writes.
    int output[2] = {-1, -1};
    // Closing the read end at once leaves the child's standard output a pipe with no reader.
    if (options.closedOutput && (pipe(output) != 0 || close(output[0]) != 0)) {
        throw std::runtime_error("pipe failed");
    }
    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        // Standard output comes from the reader-less pipe, from /dev/full where writes fail, or
        // from outPath truncated to empty.
        const int out = options.closedOutput       ? output[1]
                        : options.unwritableOutput ? open("/dev/full", O_WRONLY)
                                                   : open(outPath.c_str(), O_WRONLY | O_TRUNC);
        const int err = open(errPath.c_str(), O_WRONLY | O_TRUNC);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 ||
            dup2(options.combineOutput ? out : err, 2) < 0 || chdir(cwd.c_str()) != 0) {
            // _exit in the child skips the parent's exit handlers and stdio buffers; the parent
            // then sees status 127.
            _exit(127);
        }
        if (options.pipeInput && (dup2(input[0], 0) < 0 || close(input[1]) != 0)) {
            _exit(127);
        }
        if (options.fileSizeLimit != 0) {
            // A write past the limit then fails with EFBIG instead of a
            // signal, unless the signal is what the test wants.
            const rlimit limit = {options.fileSizeLimit, options.fileSizeLimit};
            if (signal(SIGXFSZ, options.fileSizeKills ? SIG_DFL : SIG_IGN) == SIG_ERR ||
                setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                _exit(127);
            }
        }
        // Only a child running as root switches to group and user 65534, group first since setgid
        // is no longer allowed once the user id is dropped; otherwise root would read files whose
        // mode forbids it.
        if (options.withoutRoot && getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(127);
        }
        // No locale of the test's own: the programs speak English and take
        // the terminal for one that is not UTF-8, unless the test says otherwise.
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LC_CTYPE", "LANG", "LANGUAGE"}) {
            unsetenv(name);
        }
        for (const std::string& setting : options.environment) {
            // putenv keeps the pointer rather than a copy; the string lives in options until
            // execv.
            putenv(const_cast<char*>(setting.c_str()));
        }
        execv(program.c_str(), args.data());
        _exit(127);
    }
    if (options.pipeInput) {
        close(input[0]);
        close(input[1]);
    }
    if (options.closedOutput) {
        close(output[1]);
    }
    // The signal is sent after the delay whether or not the child has already ended, so callers
    // accept either outcome.
    if (options.stopSignal != 0) {
        usleep(options.stopAfterMicroseconds);
        kill(pid, options.stopSignal);
    }
    int wstatus = 0;
    if (waitpid(pid, &wstatus, 0) != pid) {
        throw std::runtime_error("waitpid failed");
    }
    // status is -1 for a run ended by a signal, and signal is 0 for one that exited.
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    result.signal = WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0;
}

// POSIX programs carry no version resource, so the answer is always empty.
std::string VersionResource(const std::string&) {
    return "";
}

// dup takes the lowest free descriptor, so duplicating stderr and closing the copy at once tells
// which number the next open would get; -1 if dup fails.
int LowestFreeDescriptor() {
    const int copy = dup(fileno(stderr));
    if (copy >= 0) {
        close(copy);
    }
    return copy;
}

// Holds nothing on POSIX systems.
HeldFile::HeldFile(const std::string&) {}

HeldFile::~HeldFile() = default;

}  // namespace d88test
