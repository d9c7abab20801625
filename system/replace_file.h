#pragma once
// Replacing a file whole: the new content goes into a temporary file beside
// it, which is renamed over the name only once it is whole. The temporary
// file moves through these states, and a stop of the process at any moment
// leaves the name as it was or whole:
//
//   (none) --create, taken in charge for stops--> active
//   active --write, flush and close succeed--> closed
//   active --anything fails--> removed; the name holds what it held
//   closed --rename over the name--> (none); the name holds the new file
//   closed --rename fails--> removed; the name holds what it held
//
// While active or closed, a stop (SIGINT, SIGTERM, SIGHUP, SIGQUIT; on
// Windows Ctrl-C, Ctrl-Break or a closed console) removes the temporary
// file before the process ends as that stop ends it. The temporary file is
// created new, never through an existing name, and a symbolic link under
// the name is replaced, never followed.

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace d88system {

// Writes the whole new content to `stream`; false, with errno, when it
// could not.
using FileWriter = bool (*)(std::FILE* stream, void* context);

// Replaces the file at `path` with what write(stream, context) writes. The
// temporary name is a dot name beside it that holds its file name and the
// program's, so nobody takes a leftover for the file. Returns 0, or the
// errno of the step that failed.
int ReplaceFile(const char* path, const char* program, FileWriter write, void* context);

// The same with a copy of the file at `source` as the content, made by the
// system's own copy, which `patch` then changes in place: it is given the
// stream at the copy's start, and writes where it wants.
int ReplaceFileByCopy(const char* path, const char* program, const char* source, FileWriter patch,
                      void* context);

// The same with these bytes as the content.
int ReplaceFile(const char* path, const char* program, const std::uint8_t* bytes, std::size_t size);

}  // namespace d88system
