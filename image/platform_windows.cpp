#include "image/platform.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <sys/stat.h>

#include <io.h>

#include <cerrno>
#include <string>

namespace d88image {
namespace platform {

namespace {

std::wstring Widen(const char* text) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 1), L'\0');
    if (size > 0) {
        MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), size);
    }
    wide.resize(wide.size() - 1);
    return wide;
}

}  // namespace

std::FILE* OpenToRead(const char* path) {
    return _wfopen(Widen(path).c_str(), L"rb");
}

Kind KindOf(std::FILE* stream) {
    struct _stat64 status;
    if (_fstat64(_fileno(stream), &status) != 0) {
        return Kind::kDevice;
    }
    if ((status.st_mode & _S_IFMT) == _S_IFDIR) {
        return Kind::kDirectory;
    }
    // NUL and CON are character devices; a pipe is FILE_TYPE_PIPE.
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    return GetFileType(handle) == FILE_TYPE_DISK ? Kind::kFile : Kind::kDevice;
}

int OpenError(const char* path, int error) {
    // A file another program holds without sharing it: EBUSY, not the
    // EACCES the C runtime gives, which would read as a missing permission.
    const DWORD last = GetLastError();
    if (last == ERROR_SHARING_VIOLATION || last == ERROR_LOCK_VIOLATION) {
        return EBUSY;
    }
    struct _stat64 status;
    const bool directory =
        _wstat64(Widen(path).c_str(), &status) == 0 && (status.st_mode & _S_IFMT) == _S_IFDIR;
    return error == EACCES && directory ? EISDIR : error;
}

bool Seek(std::FILE* file, std::int64_t offset, int origin) {
    return _fseeki64(file, offset, origin) == 0;
}

}  // namespace platform
}  // namespace d88image
