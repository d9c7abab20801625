#include "system/replace_file.h"

#include <cerrno>

#include "system/system.h"

namespace d88system {

namespace {

// A dot name beside `path`, unique to this process, and to the attempt
// when a name is taken. False when the name does not fit.
bool TemporaryName(const char* path, const char* program, int attempt, char (&temporary)[4096]) {
    const int folder = static_cast<int>(FolderLength(path));
    const int size = std::snprintf(temporary, sizeof temporary, "%.*s.%s.%s-%ld-%d", folder, path,
                                   path + folder, program, ProcessId(), attempt);
    return size > 0 && static_cast<std::size_t>(size) < sizeof temporary;
}

// Closes the active file; the first failure of the write or the close, or 0.
int WriteAndClose(std::FILE* stream, FileWriter write, void* context) {
    errno = 0;
    const bool written = write(stream, context);
    int error = written ? 0 : (errno != 0 ? errno : EIO);
    errno = 0;
    if (std::fclose(stream) != 0 && error == 0) {
        error = errno != 0 ? errno : EIO;
    }
    return error;
}

// ReplaceFile, the temporary file made empty or, with a source, as its copy.
int Replace(const char* path, const char* program, const char* source, FileWriter write,
            void* context) {
    char temporary[4096];
    std::FILE* stream = nullptr;
    errno = 0;
    for (int attempt = 0; attempt < 100 && stream == nullptr; ++attempt) {
        if (!TemporaryName(path, program, attempt, temporary)) {
            return ENAMETOOLONG;
        }
        stream = source != nullptr ? CreateCopyTakenInCharge(source, temporary)
                                   : CreateTakenInCharge(temporary);
        if (stream == nullptr && errno != EEXIST) {
            break;
        }
    }
    if (stream == nullptr) {
        return errno != 0 ? errno : EIO;
    }
    int error = WriteAndClose(stream, write, context);
    if (error == 0) {
        error = RenameOver(temporary, path);
    }
    if (error != 0) {
        RemoveFile(temporary);
    }
    ReleaseFromStops();
    return error;
}

}  // namespace

int ReplaceFile(const char* path, const char* program, FileWriter write, void* context) {
    return Replace(path, program, nullptr, write, context);
}

int ReplaceFileByCopy(const char* path, const char* program, const char* source, FileWriter patch,
                      void* context) {
    return Replace(path, program, source, patch, context);
}

int ReplaceFile(const char* path, const char* program, const std::uint8_t* bytes,
                std::size_t size) {
    struct Bytes {
        const std::uint8_t* data;
        std::size_t size;
    } whole = {bytes, size};
    return ReplaceFile(
        path, program,
        [](std::FILE* to, void* context) {
            const Bytes& them = *static_cast<const Bytes*>(context);
            return std::fwrite(them.data, 1, them.size, to) == them.size;
        },
        &whole);
}

}  // namespace d88system
