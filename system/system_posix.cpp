#include "system/system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace d88system {

namespace {

constexpr int kStops[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The file that a stop removes, kept where a signal handler can reach it
// without a call that is unsafe there.
char g_stopPath[4096];
volatile std::sig_atomic_t g_stopPathSet = 0;

void RemoveAndStop(int signal) {
    if (g_stopPathSet != 0) {
        unlink(g_stopPath);
    }
    // The signal stays blocked until the handler returns: then, with its
    // default action back, it ends the process as it would have.
    std::signal(signal, SIG_DFL);
    raise(signal);
}

FileStatus ToFileStatus(const struct stat& status) {
    FileStatus file;
    file.exists = true;
    file.directory = S_ISDIR(status.st_mode);
    file.regular = S_ISREG(status.st_mode);
    file.size = file.regular ? static_cast<std::int64_t>(status.st_size) : -1;
    return file;
}

}  // namespace

FileStatus StatusOf(const char* path) {
    struct stat status;
    return stat(path, &status) == 0 ? ToFileStatus(status) : FileStatus();
}

const char* UserInterfaceLanguage() {
    return nullptr;
}

bool TakesSlashOptions() {
    return false;
}

bool IsConsole(std::FILE*) {
    return false;
}

bool WriteConsoleText(std::FILE* stream, const char* text, std::size_t size) {
    return std::fwrite(text, 1, size, stream) == size;
}

bool IsSameFile(const char* name, const char* image) {
    struct stat named;
    struct stat read;
    return lstat(name, &named) == 0 && !S_ISLNK(named.st_mode) && stat(image, &read) == 0 &&
           named.st_dev == read.st_dev && named.st_ino == read.st_ino;
}

std::FILE* CreateTakenInCharge(const char* path) {
    static bool installed = false;
    if (!installed) {
        installed = true;
        struct sigaction action = {};
        action.sa_handler = RemoveAndStop;
        sigemptyset(&action.sa_mask);
        for (const int signal : kStops) {
            // A signal ignored from the start, as under nohup, stays ignored.
            struct sigaction before = {};
            if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) {
                sigaction(signal, &action, nullptr);
            }
        }
    }
    // A stop waits while the file comes into being and is taken in charge,
    // so that none can fall between the two.
    sigset_t stops;
    sigset_t before;
    sigemptyset(&stops);
    for (const int signal : kStops) {
        sigaddset(&stops, signal);
    }
    sigprocmask(SIG_BLOCK, &stops, &before);
    // "x": O_CREAT | O_EXCL, which also refuses a dangling symbolic link.
    std::FILE* file = std::fopen(path, "wbx");
    const int error = errno;
    g_stopPathSet = 0;
    const std::size_t length = std::strlen(path);
    if (file != nullptr && length < sizeof g_stopPath) {
        std::memcpy(g_stopPath, path, length + 1);
        g_stopPathSet = 1;
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    errno = error;
    return file;
}

namespace {

// Copies what is left of `from` to `to`: in the kernel where it can, which
// also lets a file system share the blocks, else through a buffer.
bool CopyDescriptor(int from, int to) {
#if defined(__linux__)
    bool copiedAny = false;
    for (;;) {
        const ssize_t copied = copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
        if (copied == 0) {
            return true;
        }
        if (copied < 0) {
            // Before Linux 5.3, or between some file systems: the buffer.
            const bool unsupported =
                errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP;
            if (copiedAny || !unsupported) {
                return false;
            }
            break;
        }
        copiedAny = true;
    }
#endif
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(from, buffer, sizeof buffer);
        if (got == 0) {
            return true;
        }
        if (got < 0) {
            return false;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = write(to, buffer + done, static_cast<std::size_t>(got - done));
            if (put <= 0) {
                return false;
            }
            done += put;
        }
    }
}

}  // namespace

std::FILE* CreateCopyTakenInCharge(const char* source, const char* path) {
    const int from = open(source, O_RDONLY | O_CLOEXEC);
    if (from < 0) {
        return nullptr;
    }
    std::FILE* file = CreateTakenInCharge(path);
    int error = errno;
    if (file != nullptr && !CopyDescriptor(from, fileno(file))) {
        error = errno != 0 ? errno : EIO;
        std::fclose(file);
        unlink(path);
        ReleaseFromStops();
        file = nullptr;
    }
    close(from);
    errno = error;
    return file;
}

bool RemoveFile(const char* path) {
    return std::remove(path) == 0;
}

namespace {

#if defined(__linux__)
// The size from which a file is replaced by swapping (RenameOver).
constexpr off_t kSwapFrom = off_t{8} << 20;

// Has the system start writing the file's data to the disk, without
// waiting for it: a failure only leaves that to the system's own time.
void StartWriting(const char* path) {
    const int file = open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (file >= 0) {
        sync_file_range(file, 0, 0, SYNC_FILE_RANGE_WRITE);
        close(file);
    }
}
#endif

}  // namespace

int RenameOver(const char* from, const char* to) {
#if defined(__linux__)
    // Over a large file, ext4 sends the new data to the disk first, and the
    // rename then waits on the disk: 18 ms for a file of 22 MB here, where
    // the copy took 9. Swapped with that file, which then goes, `to` is
    // replaced as atomically, and the new data is sent after, without the
    // wait; sent at once all the same, as a rename would, so that a crash
    // soon after finds the old file or the new one whole. Below some 8 MB
    // the swap's extra calls cost more than the wait (d88cut's twelve
    // items: 2.1 ms against 1.4). A folder is never swapped: the rename
    // refuses it.
    struct stat there;
    if (lstat(to, &there) == 0 && S_ISREG(there.st_mode) && there.st_size >= kSwapFrom &&
        renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE) == 0) {
        if (unlink(from) != 0) {
            // A folder has taken the file's name meanwhile: it goes back.
            const int error = errno;
            renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE);
            return error;
        }
        StartWriting(to);
        return 0;
    }
    // Nothing to swap with, or a file system that cannot swap.
#endif
    return std::rename(from, to) == 0 ? 0 : errno;
}

void ReleaseFromStops() {
    g_stopPathSet = 0;
}

std::size_t FolderLength(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash == nullptr ? 0 : static_cast<std::size_t>(slash - path + 1);
}

bool QuoteForShell(const char* text, char* quoted, std::size_t room) {
    // Letters past ASCII are words of their own to every shell.
    bool plain = text[0] != '\0';
    for (const char* at = text; *at != '\0'; ++at) {
        const unsigned char ch = static_cast<unsigned char>(*at);
        const bool alnum =
            (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
        plain = plain && (alnum || ch >= 0x80 || std::strchr("_-./:@%+=,", ch) != nullptr);
    }
    std::size_t length = 0;
    const auto put = [&](const char* part) {
        for (; *part != '\0'; ++part) {
            if (length + 1 < room) {
                quoted[length] = *part;
            }
            ++length;
        }
    };
    if (plain) {
        put(text);
    } else {
        put("'");
        for (const char* at = text; *at != '\0'; ++at) {
            const char one[2] = {*at, '\0'};
            put(*at == '\'' ? "'\\''" : one);
        }
        put("'");
    }
    if (room > 0) {
        quoted[length < room ? length : room - 1] = '\0';
    }
    return length < room;
}

bool Seek(std::FILE* stream, std::int64_t offset) {
    return offset >= 0 && fseeko(stream, static_cast<off_t>(offset), SEEK_SET) == 0;
}

void WriteBinary(std::FILE*) {}

bool IsClosedPipe(int error) {
    return error == EPIPE;
}

std::FILE* OpenToRead(const char* path) {
    return std::fopen(path, "rb");
}

void KeepGoingWhenTheReaderGoes() {
    std::signal(SIGPIPE, SIG_IGN);
}

int WriteFailure(int error, std::FILE*) {
    return error != 0 ? error : EIO;
}

Utf8Arguments::Utf8Arguments(int argc, char* argv[]) : count(argc), values(argv) {}

Utf8Arguments::~Utf8Arguments() {
    // Null: the arguments are argv's own here.
    std::free(held);
}

long ProcessId() {
    return static_cast<long>(getpid());
}

bool ListFolder(const char* path, FolderVisitor visit, void* context) {
    DIR* folder = opendir(path != nullptr ? path : ".");
    if (folder == nullptr) {
        return false;
    }
    for (const dirent* entry = readdir(folder); entry != nullptr; entry = readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            visit(context, entry->d_name);
        }
    }
    closedir(folder);
    return true;
}

bool CurrentFolder(char* path, std::size_t size) {
    return getcwd(path, size) != nullptr;
}

ConsoleFacts GetConsoleFacts() {
    return ConsoleFacts();
}

void WaitForEnter(const char*) {}

}  // namespace d88system
