#include "system/system.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace d88system {

namespace {

FileStatus ToFileStatus(const struct _stat64& status) {
    FileStatus file;
    file.exists = true;
    file.directory = (status.st_mode & _S_IFMT) == _S_IFDIR;
    file.regular = (status.st_mode & _S_IFMT) == _S_IFREG;
    file.size = file.regular ? static_cast<std::int64_t>(status.st_size) : -1;
    return file;
}

// Narrow strings are in the active code page: UTF-8 with the programs'
// manifest.
std::wstring Widen(const char* text) {
    const int size = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (size <= 0) {
        return std::wstring();
    }
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), size);
    wide.resize(static_cast<std::size_t>(size - 1));
    return wide;
}

}  // namespace

FileStatus StatusOf(const char* path) {
    struct _stat64 status;
    return _stat64(path, &status) == 0 ? ToFileStatus(status) : FileStatus();
}

bool DecodeCp932(const char* bytes, std::size_t size, char* text, std::size_t room,
                 std::size_t* length) {
    *length = 0;
    if (size == 0) {
        return true;
    }
    const int wide =
        MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes, static_cast<int>(size), nullptr, 0);
    if (wide <= 0) {
        return false;
    }
    std::wstring utf16(static_cast<std::size_t>(wide), L'\0');
    MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes, static_cast<int>(size), utf16.data(),
                        wide);
    const int written = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), wide, text,
                                            static_cast<int>(room), nullptr, nullptr);
    if (written <= 0) {
        return false;
    }
    *length = static_cast<std::size_t>(written);
    return true;
}

bool OutputTakesUtf8() {
    return GetConsoleOutputCP() == CP_UTF8;
}

bool IsConsole(std::FILE* stream) {
    DWORD mode = 0;
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

bool WriteConsoleText(std::FILE* stream, const char* text, std::size_t size) {
    std::fflush(stream);
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(size), nullptr, 0);
    if (length <= 0) {
        return size == 0;
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(size), wide.data(), length);
    DWORD written = 0;
    return WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) !=
           0;
}

std::FILE* CreateNewFile(const char* path) {
    const int descriptor =
        _open(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (descriptor < 0) {
        // Windows refuses a directory with EACCES, where POSIX says EISDIR.
        const int error = errno;
        errno = error == EACCES && StatusOf(path).directory ? EISDIR : error;
        return nullptr;
    }
    std::FILE* file = _fdopen(descriptor, "wb");
    if (file == nullptr) {
        const int error = errno;
        _close(descriptor);
        errno = error;
    }
    return file;
}

int RenameOver(const char* from, const char* to) {
    if (MoveFileExW(Widen(from).c_str(), Widen(to).c_str(), MOVEFILE_REPLACE_EXISTING) != 0) {
        return 0;
    }
    switch (GetLastError()) {
        case ERROR_ACCESS_DENIED: return StatusOf(to).directory ? EISDIR : EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_FILE_NOT_FOUND: return ENOENT;
        default: return EIO;
    }
}

long ProcessId() {
    return static_cast<long>(_getpid());
}

bool CurrentFolder(char* path, std::size_t size) {
    return _getcwd(path, static_cast<int>(size)) != nullptr;
}

int ConsoleProcessCount() {
    DWORD processes[2];
    return static_cast<int>(GetConsoleProcessList(processes, 2));
}

void WaitForEnter(const char* text) {
    const HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
    const HANDLE in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
    if (out != INVALID_HANDLE_VALUE) {
        const std::wstring wide = Widen(text);
        DWORD written = 0;
        WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        CloseHandle(out);
    }
    if (in != INVALID_HANDLE_VALUE) {
        // A line ends with Enter; the read returns then.
        wchar_t line[256];
        DWORD got = 0;
        ReadConsoleW(in, line, 256, &got, nullptr);
        CloseHandle(in);
    }
}

}  // namespace d88system
