#include "image/platform.h"

#include <sys/stat.h>

#include <climits>

namespace d88image {
namespace platform {

bool IsDirectory(std::FILE* stream) {
    struct stat status;
    return fstat(fileno(stream), &status) == 0 && S_ISDIR(status.st_mode);
}

int OpenError(const char*, int error) {
    return error;
}

bool Seek(std::FILE* file, std::int64_t offset, int origin) {
    return offset <= LONG_MAX && offset >= LONG_MIN &&
           std::fseek(file, static_cast<long>(offset), origin) == 0;
}

}  // namespace platform
}  // namespace d88image
