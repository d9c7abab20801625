#include "system/system.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <shellapi.h>

#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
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

// Narrow strings are UTF-8 inside the programs, whatever the code page the
// process runs in: arguments come in as UTF-16 (Utf8Arguments), and every
// call that takes a path is given it as UTF-16.
std::wstring Widen(const char* text, int size = -1) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, size, nullptr, 0);
    if (length <= 0) {
        return std::wstring();
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, size, wide.data(), length);
    if (size < 0) {
        wide.resize(static_cast<std::size_t>(length - 1));
    }
    return wide;
}

std::string Narrow(const wchar_t* wide) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 0) {
        return std::string();
    }
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), length, nullptr, nullptr);
    text.resize(static_cast<std::size_t>(length - 1));
    return text;
}

// The code page that text redirected from this process is written in:
// the console's, as cmd's own commands write, or 0 with no console.
UINT RedirectedCodePage() {
    const UINT page = GetConsoleOutputCP();
    return page == CP_UTF8 ? 0 : page;
}

// The UTF-8 text in the code page; `whole` tells whether every character
// was there, the others being '?'.
std::string ToCodePage(UINT page, const char* text, std::size_t size, bool* whole) {
    const std::wstring wide = Widen(text, static_cast<int>(size));
    BOOL lacking = FALSE;
    const int length =
        WideCharToMultiByte(page, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                            nullptr, 0, "?", &lacking);
    std::string converted(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) {
        WideCharToMultiByte(page, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                            converted.data(), length, "?", &lacking);
    }
    *whole = lacking == FALSE && (length > 0 || size == 0);
    return converted;
}

}  // namespace

FileStatus StatusOf(const char* path) {
    const std::wstring wide = Widen(path);
    struct _stat64 status;
    FileStatus file = _wstat64(wide.c_str(), &status) == 0 ? ToFileStatus(status) : FileStatus();
    if (file.directory) {
        return file;
    }
    // NUL and CON are devices, which the C runtime may call files or deny.
    const HANDLE handle = CreateFileW(wide.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        if (GetFileType(handle) != FILE_TYPE_DISK) {
            file = FileStatus();
            file.exists = true;
        }
        CloseHandle(handle);
    }
    return file;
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

const char* UserInterfaceLanguage() {
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? "ja" : "en";
}

bool TakesSlashOptions() {
    return true;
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

bool WriteText(std::FILE* stream, const char* text, std::size_t size) {
    if (IsConsole(stream)) {
        return WriteConsoleText(stream, text, size);
    }
    const UINT page = RedirectedCodePage();
    bool whole = false;
    const std::string converted = page == 0 ? std::string() : ToCodePage(page, text, size, &whole);
    const bool written =
        page == 0 ? std::fwrite(text, 1, size, stream) == size
                  : std::fwrite(converted.data(), 1, converted.size(), stream) == converted.size();
    // The C runtime may hold standard error's bytes when it is a file; let
    // go now, a line lands in order with the output flushed before it.
    if (stream == stderr) {
        std::fflush(stream);
    }
    return written;
}

bool ShowsText(std::FILE* stream, const char* text, std::size_t size) {
    const UINT page = RedirectedCodePage();
    if (IsConsole(stream) || page == 0) {
        return true;
    }
    bool whole = false;
    ToCodePage(page, text, size, &whole);
    return whole;
}

bool InTheCLocale() {
    return false;
}

Utf8Arguments::Utf8Arguments(int argc, char* argv[]) : count(argc), values(argv) {
    int wideCount = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &wideCount);
    if (wide == nullptr) {
        return;
    }
    std::size_t bytes = 0;
    for (int i = 0; i < wideCount; ++i) {
        bytes += Narrow(wide[i]).size() + 1;
    }
    // One block: the pointers, then the texts they point to.
    const std::size_t table = sizeof(char*) * (static_cast<std::size_t>(wideCount) + 1);
    held = static_cast<char*>(std::malloc(table + bytes));
    if (held != nullptr) {
        char** pointers = reinterpret_cast<char**>(held);
        char* text = held + table;
        for (int i = 0; i < wideCount; ++i) {
            const std::string each = Narrow(wide[i]);
            std::memcpy(text, each.c_str(), each.size() + 1);
            pointers[i] = text;
            text += each.size() + 1;
        }
        pointers[wideCount] = nullptr;
        count = wideCount;
        values = pointers;
    }
    LocalFree(wide);
}

Utf8Arguments::~Utf8Arguments() {
    std::free(held);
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

namespace {

// errno for the last error of creating a file at `path`.
int CreateError(const char* path) {
    switch (GetLastError()) {
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return EEXIST;
        // Windows refuses a directory as it refuses a protected file, where
        // POSIX says EISDIR.
        case ERROR_ACCESS_DENIED: return StatusOf(path).directory ? EISDIR : EACCES;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return EBUSY;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_FILE_NOT_FOUND: return ENOENT;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        default: return EIO;
    }
}

// A stop removes the file at `path` from now on.
void TakeInCharge(const char* path) {
    static bool installed = false;
    if (!installed) {
        installed = SetConsoleCtrlHandler(RemoveAndStop, TRUE) != 0;
    }
    g_stopPathSet = 0;
    g_stopPath = Widen(path);
    g_stopPathSet = 1;
}

// The handle as a stream for binary writing; null, the handle closed, on
// failure.
std::FILE* StreamOf(HANDLE handle) {
    const int descriptor =
        _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (descriptor < 0) {
        CloseHandle(handle);
        errno = EIO;
        return nullptr;
    }
    // "wb" on a descriptor keeps what the file holds.
    std::FILE* file = _fdopen(descriptor, "wb");
    if (file == nullptr) {
        const int error = errno;
        _close(descriptor);
        errno = error;
    }
    return file;
}

}  // namespace

std::FILE* CreateTakenInCharge(const char* path) {
    // Shared for deleting, so that a stop can remove it while it is open.
    const HANDLE handle = CreateFileW(Widen(path).c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = CreateError(path);
        return nullptr;
    }
    std::FILE* file = StreamOf(handle);
    if (file != nullptr) {
        TakeInCharge(path);
    }
    return file;
}

std::FILE* CreateCopyTakenInCharge(const char* source, const char* path) {
    // Taken in charge first: a stop during the copy removes what it made.
    TakeInCharge(path);
    const std::wstring wide = Widen(path);
    // Failing where anything has the name, as CREATE_NEW does.
    if (CopyFileW(Widen(source).c_str(), wide.c_str(), TRUE) == 0) {
        const DWORD last = GetLastError();
        g_stopPathSet = 0;
        SetLastError(last);
        errno = CreateError(path);
        if (last != ERROR_FILE_EXISTS && last != ERROR_ALREADY_EXISTS) {
            DeleteFileW(wide.c_str());
        }
        return nullptr;
    }
    // A read-only image's copy must still take the items.
    SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
    const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    std::FILE* file = handle != INVALID_HANDLE_VALUE ? StreamOf(handle) : nullptr;
    if (file == nullptr) {
        const int error = handle == INVALID_HANDLE_VALUE ? CreateError(path) : errno;
        DeleteFileW(wide.c_str());
        g_stopPathSet = 0;
        errno = error;
    }
    return file;
}

bool RemoveFile(const char* path) {
    return DeleteFileW(Widen(path).c_str()) != 0;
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

bool Seek(std::FILE* stream, std::int64_t offset) {
    return offset >= 0 && _fseeki64(stream, offset, SEEK_SET) == 0;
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
    std::FILE* file = _wfopen(Widen(path).c_str(), L"rb");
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

bool ListFolder(const char* folder, FolderVisitor visit, void* context) {
    WIN32_FIND_DATAW found = {};
    std::wstring pattern = folder != nullptr ? Widen(folder) + L"\\*" : L"*";
    const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    }
    do {
        const std::string name = Narrow(found.cFileName);
        if (!name.empty() && name != "." && name != "..") {
            visit(context, name.c_str());
        }
    } while (FindNextFileW(search, &found) != 0);
    FindClose(search);
    return true;
}

bool CurrentFolder(char* path, std::size_t size) {
    wchar_t* wide = _wgetcwd(nullptr, 0);
    const std::string folder = wide != nullptr ? Narrow(wide) : std::string();
    std::free(wide);
    if (folder.empty() || folder.size() >= size) {
        return false;
    }
    std::memcpy(path, folder.c_str(), folder.size() + 1);
    return true;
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
