#pragma once
// Where d88info's reports go: a stream, in whole lines, so that no
// character is split between two writes.

#include <cstdio>
#include <string>

namespace d88info {

// What is written: text for people, in the encoding the stream's reader
// reads (d88system::WriteText), or data such as JSON, UTF-8 whatever the
// reader, though a Windows console is given it as Unicode to show.
enum class Form { kText, kData };

class TextOut {
public:
    TextOut(std::FILE* to, Form written) : stream(to), form(written) { held.reserve(kRoom); }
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
    static constexpr std::size_t kRoom = 1 << 16;
    std::FILE* stream;
    Form form;
    std::string held;
};

}  // namespace d88info
