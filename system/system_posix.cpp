#include "system/system.h"

#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>

namespace d88system {

namespace {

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

bool OutputTakesUtf8() {
    const char* codeset = std::setlocale(LC_ALL, "") != nullptr ? nl_langinfo(CODESET) : nullptr;
    return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

bool IsConsole(std::FILE*) {
    return false;
}

bool WriteConsoleText(std::FILE* stream, const char* text, std::size_t size) {
    return std::fwrite(text, 1, size, stream) == size;
}

std::FILE* CreateNewFile(const char* path) {
    // "x": O_CREAT | O_EXCL, which also refuses a dangling symbolic link.
    return std::fopen(path, "wbx");
}

int RenameOver(const char* from, const char* to) {
    return std::rename(from, to) == 0 ? 0 : errno;
}

long ProcessId() {
    return static_cast<long>(getpid());
}

bool CurrentFolder(char* path, std::size_t size) {
    return getcwd(path, size) != nullptr;
}

int ConsoleProcessCount() {
    return 0;
}

void WaitForEnter(const char*) {}

}  // namespace d88system
