// Text in a web browser, which shows UTF-8 as it is and whose Shift_JIS
// decoder is CP932: the C library's iconv tables would more than double
// the page.
#include <emscripten.h>

#include "system/system.h"

namespace {

// The length of the UTF-8 text, or -1 when the bytes do not decode or the
// text, with the zero that stringToUTF8 adds, does not fit.
// clang-format off
EM_JS(int, DecodeInBrowser, (const char* bytes, std::size_t size, char* text, std::size_t room), {
    let decoded;
    try {
        decoded = new TextDecoder('shift_jis', {fatal: true}).decode(HEAPU8.slice(bytes, bytes + size));
    } catch (error) {
        return -1;
    }
    const length = lengthBytesUTF8(decoded);
    if (length >= room) {
        return -1;
    }
    stringToUTF8(decoded, text, room);
    return length;
});
// clang-format on

}  // namespace

namespace d88system {

bool DecodeCp932(const char* bytes, std::size_t size, char* text, std::size_t room,
                 std::size_t* length) {
    const int decoded = DecodeInBrowser(bytes, size, text, room);
    *length = decoded > 0 ? static_cast<std::size_t>(decoded) : 0;
    return decoded >= 0;
}

bool InTheCLocale() {
    return false;
}

bool WriteText(std::FILE* stream, const char* text, std::size_t size) {
    return std::fwrite(text, 1, size, stream) == size;
}

bool ShowsText(std::FILE*, const char*, std::size_t) {
    return true;
}

}  // namespace d88system
