/*
 * POSIX side of the platform calls: it opens files for binary reading, tells a directory or
 * regular file from anything else, and seeks.
 */
#include "image/platform.h"

#include <sys/stat.h>

#include <climits>

namespace d88image {
namespace platform {

std::FILE* OpenToRead(const char* path) {
    return std::fopen(path, "rb");
}

Kind KindOf(std::FILE* stream) {
    struct stat status;
    // When fstat fails, the stream is reported as a device.
    if (fstat(fileno(stream), &status) != 0) {
        return Kind::kDevice;
    }
    return S_ISDIR(status.st_mode)   ? Kind::kDirectory
           : S_ISREG(status.st_mode) ? Kind::kFile
                                     : Kind::kDevice;
}

int OpenError(const char*, int error) {
    return error;
}

bool Seek(std::FILE* file, std::int64_t offset, int origin) {
    // An offset outside the range of long fails here instead of being cut short by the cast.
    return offset <= LONG_MAX && offset >= LONG_MIN &&
           std::fseek(file, static_cast<long>(offset), origin) == 0;
}

}  // namespace platform
}  // namespace d88image
