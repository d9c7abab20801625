#include "image/platform.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <sys/stat.h>

#include <cerrno>

namespace d88image {
namespace platform {

bool IsDirectory(std::FILE* stream) {
    struct _stat64 status;
    return _fstat64(_fileno(stream), &status) == 0 && (status.st_mode & _S_IFMT) == _S_IFDIR;
}

int OpenError(const char* path, int error) {
    // A file another program holds without sharing it: EBUSY, not the
    // EACCES the C runtime gives, which would read as a missing permission.
    const DWORD last = GetLastError();
    if (last == ERROR_SHARING_VIOLATION || last == ERROR_LOCK_VIOLATION) {
        return EBUSY;
    }
    struct _stat64 status;
    const bool directory = _stat64(path, &status) == 0 && (status.st_mode & _S_IFMT) == _S_IFDIR;
    return error == EACCES && directory ? EISDIR : error;
}

bool Seek(std::FILE* file, std::int64_t offset, int origin) {
    return _fseeki64(file, offset, origin) == 0;
}

}  // namespace platform
}  // namespace d88image
