#include "info/text_out.h"

#include <cstdarg>
#include <new>

#include "system/system.h"

namespace d88info {

namespace {

// How much of `bytes` ends with a whole UTF-8 character: all of it, or all
// but the first bytes of one whose last bytes are still to come.
std::size_t WholeCharacters(const char* bytes, std::size_t size) {
    const unsigned char* end = reinterpret_cast<const unsigned char*>(bytes) + size;
    for (std::size_t back = 1; back <= 4 && back <= size; ++back) {
        const unsigned char* lead = end - back;
        if ((*lead & 0xC0u) != 0x80u) {
            return d88system::Utf8CharacterLength(lead, back) == 0 ? size - back : size;
        }
    }
    return size;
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
