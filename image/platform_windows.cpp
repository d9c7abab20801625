#include "image/platform.h"

#include <sys/stat.h>

#include <cerrno>

namespace d88image {
namespace platform {

bool IsDirectory(std::FILE* stream) {
    struct _stat64 status;
    return _fstat64(_fileno(stream), &status) == 0 && (status.st_mode & _S_IFMT) == _S_IFDIR;
}

int OpenError(const char* path, int error) {
    struct _stat64 status;
    const bool directory = _stat64(path, &status) == 0 && (status.st_mode & _S_IFMT) == _S_IFDIR;
    return error == EACCES && directory ? EISDIR : error;
}

bool Seek(std::FILE* file, std::int64_t offset, int origin) {
    return _fseeki64(file, offset, origin) == 0;
}

}  // namespace platform
}  // namespace d88image
