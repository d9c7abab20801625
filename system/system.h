#pragma once
// What the programs need of the system that differs between POSIX systems
// and Windows, behind one interface: system_posix.cpp and system_windows.cpp
// each implement it, and CMake builds the one that fits. No other shipped
// file but the reader's own platform files asks which system it is built for.
// Replacing a file whole is in replace_file.h, on top of this.

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace d88system {

// What kind of file a stream or a path is.
struct FileStatus {
    bool exists = false;
    bool directory = false;
    bool regular = false;
    // Bytes of a regular file; -1 for anything else.
    std::int64_t size = -1;
};

// Of what the path names, following links.
FileStatus StatusOf(const char* path);

// Whether writing a new file under `name` would replace the very file that
// `image` names, whatever path names it (a hard link included): `name` is
// that file itself, not a symbolic link, which a new file replaces without
// touching what it points to.
bool IsSameFile(const char* name, const char* image);

// Shift_JIS bytes as UTF-8 text, decoded as CP932, the Shift_JIS of the PC
// tools that write D88 images, into `text`, which has room for `room`
// bytes (three for each byte of Shift_JIS is always enough). Returns the
// length of the text; false when the bytes do not decode or do not fit.
bool DecodeCp932(const char* bytes, std::size_t size, char* text, std::size_t room,
                 std::size_t* length);

// Text for people is UTF-8 inside the programs. WriteText gives it to the
// stream in the encoding its reader reads: a Windows console as Unicode;
// on Windows, a redirected stream in the console's output code page when
// the process has a console, UTF-8 when it has none; elsewhere the
// character set of the user's locale (LC_ALL, LC_CTYPE or LANG, the first
// that is set), found by its name when it is not installed. A character
// the encoding lacks becomes '?'; bytes that are not UTF-8, such as a path
// in the terminal's own encoding, go out as they are, and so does all of
// the text in the C locale and in a locale whose character set cannot be
// told. False when the write fails.
bool WriteText(std::FILE* stream, const char* text, std::size_t size);

// The length of the UTF-8 character at the start of the `size` bytes, or 0
// when they do not start with one: overlong forms, surrogates and values
// past U+10FFFF are none.
std::size_t Utf8CharacterLength(const unsigned char* bytes, std::size_t size);

// Whether WriteText shows every character of the UTF-8 text as itself on
// the stream (in the C locale, ASCII alone).
bool ShowsText(std::FILE* stream, const char* text, std::size_t size);

// Whether no locale is chosen, or the C or POSIX one (never on Windows).
bool InTheCLocale();

// The command line's arguments as UTF-8, whatever code page the process
// was started in: Windows hands them over as UTF-16; elsewhere they are
// the bytes as given.
class Utf8Arguments {
public:
    Utf8Arguments(int argc, char* argv[]);
    ~Utf8Arguments();
    Utf8Arguments(const Utf8Arguments&) = delete;
    Utf8Arguments& operator=(const Utf8Arguments&) = delete;
    int Count() const { return count; }
    char** Values() const { return values; }

private:
    int count;
    char** values;
    // The arguments' text, when it was made here; null when it is argv's own.
    char* held = nullptr;
};

// The user's interface language as a locale's name, "ja" or "en" (Windows
// only; null elsewhere, where the environment's locale says it).
const char* UserInterfaceLanguage();

// Whether "/?" asks for help, as it does on Windows.
bool TakesSlashOptions();

// Whether the stream is a console window (never on POSIX systems, whose
// terminals take the bytes as they are).
bool IsConsole(std::FILE* stream);

// Writes UTF-8 text to the console behind the stream as Unicode, so that it
// shows right whatever the console's code page; the stream's own buffer is
// flushed first. False when that fails.
bool WriteConsoleText(std::FILE* stream, const char* text, std::size_t size);

// The steps of ReplaceFile (replace_file.h), which alone calls them.
// Creates the file for binary writing, failing with EEXIST when the name is
// taken by anything at all, a symbolic link included, and takes it in
// charge: until ReleaseFromStops, a stop of the process removes it. One file
// at a time. Null, with errno, on failure.
std::FILE* CreateTakenInCharge(const char* path);
void ReleaseFromStops();
// The same, the new file holding a copy of `source`, made by the system's
// own copy where it has one (copy_file_range, CopyFileW), and open for
// writing at its start.
std::FILE* CreateCopyTakenInCharge(const char* source, const char* path);
// Removes the file; false when it could not.
bool RemoveFile(const char* path);
// Renames `from` over `to`, replacing a file or a symbolic link of that
// name, never what a link points to. 0, or the errno of the failure.
int RenameOver(const char* from, const char* to);
// How many leading bytes of the path name its folder, the last separator
// included; 0 for a bare name.
std::size_t FolderLength(const char* path);

// The text quoted for the user's shell where it needs it, so that it can be
// pasted back as one word: POSIX single quotes, Windows double quotes.
// False when it does not fit `room`; what fits is written then, and ended.
bool QuoteForShell(const char* text, char* quoted, std::size_t room);

// Moves the stream to the byte at `offset` from its start, which may lie
// past what a long holds; false when it cannot.
bool Seek(std::FILE* stream, std::int64_t offset);

// Makes the stream write its bytes as they are: no CRLF on Windows.
void WriteBinary(std::FILE* stream);

// Whether an errno from writing standard output says that its reader has
// gone, as when it is piped into head.
bool IsClosedPipe(int error);

// Opens the file for binary reading as fopen does; on failure errno is
// EBUSY where another program holds the file without sharing it.
std::FILE* OpenToRead(const char* path);

// Makes a write to a pipe whose reader has gone fail, with EPIPE, instead of
// ending the process: a program that writes files then writes them all.
void KeepGoingWhenTheReaderGoes();

// Why a write or flush of the stream failed, given its errno: EPIPE where
// the stream is a pipe whose reader has gone, else that errno, or EIO when
// there is none.
int WriteFailure(int error, std::FILE* stream);

// This process's ID, to make a name no other process uses.
long ProcessId();

// Calls visit(context, name) for each entry of the folder (the one the
// process works in for null), "." and ".." left out, in no order (names in
// UTF-8 on Windows); false when it cannot be read.
using FolderVisitor = void (*)(void* context, const char* name);
bool ListFolder(const char* folder, FolderVisitor visit, void* context);

// The path of `name` in the folder (the name itself for null), into `path`
// of `room` bytes; false when it does not fit.
bool InFolder(const char* folder, const char* name, char* path, std::size_t room);

// The folder the process works in, as a path (UTF-8 on Windows); false
// when it does not fit.
bool CurrentFolder(char* path, std::size_t size);

// What decides whether a person can press Enter in this process's console.
struct ConsoleFacts {
    // How many processes share the console: 1 when it was given a console
    // of its own, as when it is started from Explorer; 0 where there is no
    // such console (and on POSIX systems).
    int processes = 0;
    // Its window is on the screen, not hidden as with CREATE_NO_WINDOW.
    bool windowVisible = false;
    // Standard input and output are that console, not redirected.
    bool inputIsConsole = false;
    bool outputIsConsole = false;
};
ConsoleFacts GetConsoleFacts();

// Writes the text to the console itself, not to standard output, and waits
// until Enter is pressed there.
void WaitForEnter(const char* text);

}  // namespace d88system
