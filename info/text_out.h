#pragma once
// Where d88info's reports go: a stream, in whole lines, so that no
// character is split between two writes.

#include <cstdio>
#include <cstring>
#include <memory>

namespace d88info {

// What is written: text for people, in the encoding the stream's reader
// reads (d88system::WriteText), or data such as JSON, UTF-8 whatever the
// reader, though a Windows console is given it as Unicode to show.
enum class Form { kText, kData };

class TextOut {
public:
    TextOut(std::FILE* to, Form written);
    ~TextOut() { Flush(); }
    TextOut(const TextOut&) = delete;
    TextOut& operator=(const TextOut&) = delete;

#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    void
    Printf(const char* format, ...);
    void Put(const char* text) {
        Write(text, std::strlen(text));
    }
    void Put(char ch) {
        Write(&ch, 1);
    }
    // Inline: a JSON report is written a few bytes at a time.
    void Write(const char* text, std::size_t size) {
        if (held != nullptr && size <= kRoom - used) {
            std::memcpy(held.get() + used, text, size);
            used += size;
        } else {
            Spill(text, size);
        }
        // Without a buffer nothing is held: `used` stays 0.
        if (used >= kChunk && held[used - 1] == '\n') {
            Flush();
        }
    }
    // Hands what is held over to the stream or the console.
    void Flush();

private:
    // Text is handed on this much at a time at least, in whole lines.
    static constexpr std::size_t kChunk = 1 << 15;
    static constexpr std::size_t kRoom = 1 << 16;

    // Write, for text that does not fit what is left of the room.
    void Spill(const char* text, std::size_t size);
    void Hand(const char* text, std::size_t size);

    std::FILE* stream;
    Form form;
    // Null where it could not be had: then every write goes straight on.
    std::unique_ptr<char[]> held;
    std::size_t used = 0;
};

}  // namespace d88info
