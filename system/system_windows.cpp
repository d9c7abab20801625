#include "system/system.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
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

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The file that a stop removes; the console's handler runs on a thread of
// its own while the program goes on.
std::wstring g_stopPath;
volatile LONG g_stopPathSet = 0;

BOOL WINAPI RemoveAndStop(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) {
        // Open, the file goes when the process ends and its handle closes.
        if (g_stopPathSet != 0) {
            DeleteFileW(g_stopPath.c_str());
        }
    }
    // The next handler, Windows' own, ends the process.
    return FALSE;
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

bool UserInterfaceIsJapanese() {
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE;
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

bool IsSameFile(const char* name, const char* image) {
    // Opened for no access at all, a file held open by another program still
    // answers; a link named like an item is looked at itself.
    const HANDLE named =
        CreateFileW(Widen(name).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    const HANDLE read = CreateFileW(Widen(image).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION a = {};
    BY_HANDLE_FILE_INFORMATION b = {};
    const bool same = named != INVALID_HANDLE_VALUE && read != INVALID_HANDLE_VALUE &&
                      GetFileInformationByHandle(named, &a) != 0 &&
                      GetFileInformationByHandle(read, &b) != 0 &&
                      (a.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 &&
                      a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
                      a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
    for (const HANDLE handle : {named, read}) {
        if (handle != INVALID_HANDLE_VALUE) {
            CloseHandle(handle);
        }
    }
    return same;
}

std::FILE* CreateTakenInCharge(const char* path) {
    // Shared for deleting, so that a stop can remove it while it is open.
    const HANDLE handle = CreateFileW(Widen(path).c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        switch (GetLastError()) {
            case ERROR_FILE_EXISTS:
            case ERROR_ALREADY_EXISTS: errno = EEXIST; break;
            // Windows refuses a directory as it refuses a protected file,
            // where POSIX says EISDIR.
            case ERROR_ACCESS_DENIED: errno = StatusOf(path).directory ? EISDIR : EACCES; break;
            case ERROR_PATH_NOT_FOUND:
            case ERROR_FILE_NOT_FOUND: errno = ENOENT; break;
            case ERROR_DISK_FULL:
            case ERROR_HANDLE_DISK_FULL: errno = ENOSPC; break;
            default: errno = EIO; break;
        }
        return nullptr;
    }
    const int descriptor =
        _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (descriptor < 0) {
        CloseHandle(handle);
        errno = EIO;
        return nullptr;
    }
    std::FILE* file = _fdopen(descriptor, "wb");
    if (file == nullptr) {
        const int error = errno;
        _close(descriptor);
        errno = error;
        return nullptr;
    }
    static bool installed = false;
    if (!installed) {
        installed = SetConsoleCtrlHandler(RemoveAndStop, TRUE) != 0;
    }
    g_stopPathSet = 0;
    g_stopPath = Widen(path);
    g_stopPathSet = 1;
    return file;
}

namespace {

// Whether another program holds the file so that it cannot be replaced.
bool HeldElsewhere(const std::wstring& path) {
    const HANDLE handle =
        CreateFileW(path.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
        return false;
    }
    const DWORD last = GetLastError();
    return last == ERROR_SHARING_VIOLATION || last == ERROR_LOCK_VIOLATION;
}

}  // namespace

int RenameOver(const char* from, const char* to) {
    if (MoveFileExW(Widen(from).c_str(), Widen(to).c_str(), MOVEFILE_REPLACE_EXISTING) != 0) {
        return 0;
    }
    switch (GetLastError()) {
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return EBUSY;
        case ERROR_ACCESS_DENIED:
            return StatusOf(to).directory ? EISDIR : HeldElsewhere(Widen(to)) ? EBUSY : EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_FILE_NOT_FOUND: return ENOENT;
        default: return EIO;
    }
}

void ReleaseFromStops() {
    g_stopPathSet = 0;
}

std::size_t FolderLength(const char* path) {
    const char* slash = std::strrchr(path, '/');
    const char* backslash = std::strrchr(path, '\\');
    slash = backslash != nullptr && (slash == nullptr || backslash > slash) ? backslash : slash;
    return slash == nullptr ? 0 : static_cast<std::size_t>(slash - path + 1);
}

bool QuoteForShell(const char* text, char* quoted, std::size_t room) {
    bool plain = text[0] != '\0';
    for (const char* at = text; *at != '\0'; ++at) {
        plain = plain && std::strchr(" \t&()[]{}^=;!'+,`~%<>|\"", *at) == nullptr;
    }
    // Cut off and ended where it does not fit, as on POSIX systems.
    const std::size_t length = std::strlen(text) + (plain ? 0 : 2);
    if (room > 0) {
        std::snprintf(quoted, room, plain ? "%s" : "\"%s\"", text);
    }
    return length < room;
}

void WriteBinary(std::FILE* stream) {
    std::fflush(stream);
    _setmode(_fileno(stream), _O_BINARY);
}

bool IsClosedPipe(int error) {
    // The C runtime reports a pipe whose reader has gone as EINVAL.
    const DWORD last = GetLastError();
    return error == EPIPE ||
           (error == EINVAL && (last == ERROR_NO_DATA || last == ERROR_BROKEN_PIPE));
}

std::FILE* OpenToRead(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    const DWORD last = GetLastError();
    if (file == nullptr && (last == ERROR_SHARING_VIOLATION || last == ERROR_LOCK_VIOLATION)) {
        errno = EBUSY;
    }
    return file;
}

void KeepGoingWhenTheReaderGoes() {}

int WriteFailure(int error, std::FILE* stream) {
    // The C runtime may fail a write to a pipe whose reader has gone without
    // an errno, or with EINVAL, and by then the system's last error may tell
    // of another call: a write of nothing to the pipe asks it anew.
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    if (handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_PIPE) {
        DWORD written = 0;
        if (WriteFile(handle, "", 0, &written, nullptr) == 0) {
            const DWORD last = GetLastError();
            if (last == ERROR_NO_DATA || last == ERROR_BROKEN_PIPE) {
                return EPIPE;
            }
        }
    }
    return error != 0 ? error : EIO;
}

long ProcessId() {
    return static_cast<long>(_getpid());
}

bool ListCurrentFolder(FolderVisitor visit, void* context) {
    WIN32_FIND_DATAW found = {};
    const HANDLE search = FindFirstFileW(L"*", &found);
    if (search == INVALID_HANDLE_VALUE) {
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    }
    do {
        // Narrow names are in the active code page, as the programs open them.
        char name[MAX_PATH * 4];
        if (WideCharToMultiByte(CP_ACP, 0, found.cFileName, -1, name, sizeof name, nullptr,
                                nullptr) > 0 &&
            std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) {
            visit(context, name);
        }
    } while (FindNextFileW(search, &found) != 0);
    FindClose(search);
    return true;
}

bool CurrentFolder(char* path, std::size_t size) {
    return _getcwd(path, static_cast<int>(size)) != nullptr;
}

ConsoleFacts GetConsoleFacts() {
    ConsoleFacts facts;
    DWORD processes[2];
    facts.processes = static_cast<int>(GetConsoleProcessList(processes, 2));
    // Without USER32.dll: a console started with CREATE_NO_WINDOW has no
    // window, and one started hidden says so in the startup information.
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    const bool startedHidden =
        (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 && startup.wShowWindow == SW_HIDE;
    facts.windowVisible = GetConsoleWindow() != nullptr && !startedHidden;
    DWORD mode = 0;
    facts.inputIsConsole = GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
    facts.outputIsConsole = GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
    return facts;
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
