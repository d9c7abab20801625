#pragma once
// Where d88info's reports go: a stream, written as UTF-8 bytes, or a
// console, which is given the text as Unicode so that it shows right
// whatever the console's code page.

#include <cstdio>
#include <string>

namespace d88info {

class TextOut {
public:
    // `console`: write through the system's console call instead of the
    // stream's bytes.
    TextOut(std::FILE* to, bool toConsole) : stream(to), console(toConsole) {}
    ~TextOut() { Flush(); }
    TextOut(const TextOut&) = delete;
    TextOut& operator=(const TextOut&) = delete;

#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    void
    Printf(const char* format, ...);
    void Put(const char* text);
    void Put(char ch);
    void Write(const char* text, std::size_t size);
    // Hands what is held over to the stream or the console.
    void Flush();

private:
    std::FILE* stream;
    bool console;
    std::string held;
};

}  // namespace d88info
