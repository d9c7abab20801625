#pragma once
// The reader's few calls that differ between POSIX systems and Windows:
// platform_posix.cpp and platform_windows.cpp each implement them, and CMake
// builds the one that fits.

#include <cstdint>
#include <cstdio>

namespace d88image {
namespace platform {

// fopen(path, "rb"), with the path in UTF-8 on Windows.
std::FILE* OpenToRead(const char* path);

// What the stream is open on: some systems open a directory for reading
// like a file, and a device (/dev/null, NUL) reads like an empty one.
enum class Kind { kFile, kDirectory, kDevice };
Kind KindOf(std::FILE* stream);

// The reason an fopen of `path` failed, given its errno, told the same way
// on every system: Windows refuses a directory with EACCES, where POSIX
// says EISDIR; a file that another program holds without sharing is EBUSY.
int OpenError(const char* path, int error);

// fseek with a 64-bit offset; long is 32 bits on Windows.
bool Seek(std::FILE* file, std::int64_t offset, int origin);

}  // namespace platform
}  // namespace d88image
