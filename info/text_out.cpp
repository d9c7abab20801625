#include "info/text_out.h"

#include <cstdarg>
#include <new>

#include "system/system.h"

namespace d88info {

namespace {

// How much of `bytes` ends with a whole UTF-8 character: all of it, or all
// but a character's first bytes whose last ones are still to come.
std::size_t WholeCharacters(const char* bytes, std::size_t size) {
    std::size_t back = 0;
    while (back < 3 && back < size &&
           (static_cast<unsigned char>(bytes[size - 1 - back]) & 0xC0u) == 0x80u) {
        ++back;
    }
    if (back == size) {
        return size;
    }
    const unsigned char lead = static_cast<unsigned char>(bytes[size - 1 - back]);
    const std::size_t length = lead >= 0xF0u ? 4 : lead >= 0xE0u ? 3 : lead >= 0xC0u ? 2 : 1;
    return length > back + 1 ? size - 1 - back : size;
}

}  // namespace

TextOut::TextOut(std::FILE* to, Form written)
    : stream(to), form(written), held(new (std::nothrow) char[kRoom]) {}

void TextOut::Printf(const char* format, ...) {
    char text[512];
    std::va_list args;
    va_start(args, format);
    const int size = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (size > 0) {
        const std::size_t length = static_cast<std::size_t>(size);
        Write(text, length < sizeof text ? length : sizeof text - 1);
    }
}

void TextOut::Spill(const char* text, std::size_t size) {
    if (held == nullptr) {
        Hand(text, size);
        return;
    }
    while (size > 0) {
        const std::size_t part = size < kRoom - used ? size : kRoom - used;
        std::memcpy(held.get() + used, text, part);
        used += part;
        text += part;
        size -= part;
        if (used == kRoom) {
            // A line longer than the room (JSON Lines): its whole characters
            // go on, the start of one split by the room waits for the rest.
            const std::size_t whole = WholeCharacters(held.get(), used);
            Hand(held.get(), whole);
            std::memmove(held.get(), held.get() + whole, used - whole);
            used -= whole;
        }
    }
    if (used >= kChunk && held[used - 1] == '\n') {
        Flush();
    }
}

void TextOut::Hand(const char* text, std::size_t size) {
    if (size == 0) {
        return;
    }
    if (form == Form::kText) {
        d88system::WriteText(stream, text, size);
    } else if (d88system::IsConsole(stream)) {
        d88system::WriteConsoleText(stream, text, size);
    } else {
        std::fwrite(text, 1, size, stream);
    }
}

void TextOut::Flush() {
    if (held != nullptr) {
        Hand(held.get(), used);
        used = 0;
    }
}

}  // namespace d88info
