#include "info/text_out.h"

#include <cstdarg>
#include <cstring>

#include "system/system.h"

namespace d88info {

namespace {

// Text is handed on this much at a time at least, in whole lines.
constexpr std::size_t kChunk = 1 << 15;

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
    held.append(text, size);
    if (held.size() >= kChunk && held.back() == '\n') {
        Flush();
    }
}

void TextOut::Flush() {
    if (held.empty()) {
        return;
    }
    if (form == Form::kText) {
        d88system::WriteText(stream, held.data(), held.size());
    } else if (d88system::IsConsole(stream)) {
        d88system::WriteConsoleText(stream, held.data(), held.size());
    } else {
        std::fwrite(held.data(), 1, held.size(), stream);
    }
    held.clear();
}

}  // namespace d88info
