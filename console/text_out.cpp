#include "console/text_out.h"

#include <cstdarg>
#include <cstring>

#include "system/system.h"

namespace d88console {

namespace {

// The console is given whole lines, this much at a time at least, so that
// no character is ever split between two writes.
constexpr std::size_t kConsoleChunk = 4096;

}  // namespace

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

void TextOut::Put(const char* text) {
    Write(text, std::strlen(text));
}

void TextOut::Put(char ch) {
    Write(&ch, 1);
}

void TextOut::Write(const char* text, std::size_t size) {
    if (!console) {
        std::fwrite(text, 1, size, stream);
        return;
    }
    held.append(text, size);
    if (held.size() >= kConsoleChunk && held.back() == '\n') {
        Flush();
    }
}

void TextOut::Flush() {
    if (!held.empty()) {
        d88system::WriteConsoleText(stream, held.data(), held.size());
        held.clear();
    }
}

}  // namespace d88console
