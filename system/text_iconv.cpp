// Text in other encodings on systems whose C library has iconv with its
// tables: CP932 disk names, and the character set of the user's locale.
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "system/system.h"

namespace d88system {

namespace {

// The locale that decides the character set, as the C library picks it.
const char* CharsetLocale() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') {
            return value;
        }
    }
    return nullptr;
}

bool IsTheCLocale(const char* name) {
    return name == nullptr || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0;
}

// The character set that text for people is written in: its iconv name,
// or "" when the bytes go as they are (UTF-8, the C locale, or a set the
// programs cannot tell); then whether characters past ASCII show, as in
// UTF-8. Plain arrays: d88cut and d88put load no C++ runtime.
struct Charset {
    char target[64] = "";
    bool showsAll = false;
};

// The codeset's name in lower case, without punctuation ("UTF-8" -> "utf8").
void Plain(const char* codeset, char (&plain)[64]) {
    std::size_t size = 0;
    for (const char* at = codeset; *at != '\0' && size + 1 < sizeof plain; ++at) {
        const char ch = *at;
        if ((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z')) {
            plain[size++] = ch;
        } else if (ch >= 'A' && ch <= 'Z') {
            plain[size++] = static_cast<char>(ch - 'A' + 'a');
        }
    }
    plain[size] = '\0';
}

void SetTarget(Charset& charset, const char* codeset) {
    char plain[64];
    Plain(codeset, plain);
    const char* target = codeset;
    if (plain[0] == '\0' || std::strcmp(plain, "utf8") == 0) {
        target = "";
    } else if (std::strcmp(plain, "sjis") == 0 || std::strcmp(plain, "shiftjis") == 0 ||
               std::strcmp(plain, "cp932") == 0 || std::strcmp(plain, "windows31j") == 0) {
        // The Shift_JIS of a Japanese terminal is CP932 as Windows writes it.
        target = "CP932";
    } else if (std::strcmp(plain, "eucjp") == 0 || std::strcmp(plain, "ujis") == 0) {
        target = "EUC-JP";
    }
    std::snprintf(charset.target, sizeof charset.target, "%s", target);
    charset.showsAll = target[0] == '\0' && plain[0] != '\0';
}

Charset UserCharset() {
    const char* name = CharsetLocale();
    Charset charset;
    if (IsTheCLocale(name)) {
        return charset;
    }
    char codeset[64] = "";
    if (const locale_t locale = newlocale(LC_CTYPE_MASK, name, locale_t()); locale != locale_t()) {
        std::snprintf(codeset, sizeof codeset, "%s", nl_langinfo_l(CODESET, locale));
        freelocale(locale);
    } else if (const char* dot = std::strchr(name, '.'); dot != nullptr) {
        // Not installed: its name still says its character set.
        std::snprintf(codeset, sizeof codeset, "%.*s", static_cast<int>(std::strcspn(dot + 1, "@")),
                      dot + 1);
    }
    SetTarget(charset, codeset);
    return charset;
}

// Converts the UTF-8 text into the character set, character by character,
// handing the result to `stream` a buffer at a time (none for a null
// stream): a character it lacks becomes '?', and bytes that are not UTF-8
// (a path in the terminal's own encoding) stay as they are. `whole` tells
// whether every character was there; false when a write failed.
bool Convert(const char* target, const char* text, std::size_t size, std::FILE* stream,
             bool& whole) {
    whole = true;
    iconv_t convert = iconv_open(target, "UTF-8");
    if (convert == reinterpret_cast<iconv_t>(-1) && std::strcmp(target, "CP932") == 0) {
        convert = iconv_open("SHIFT_JIS", "UTF-8");
    }
    if (convert == reinterpret_cast<iconv_t>(-1)) {
        whole = false;
        return stream == nullptr || std::fwrite(text, 1, size, stream) == size;
    }
    char out[4096];
    std::size_t used = 0;
    bool written = true;
    const auto put = [&](const char* bytes, std::size_t count) {
        if (used + count > sizeof out) {
            written = written && (stream == nullptr || std::fwrite(out, 1, used, stream) == used);
            used = 0;
        }
        std::memcpy(out + used, bytes, count);
        used += count;
    };
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    for (std::size_t i = 0; i < size;) {
        const std::size_t length = Utf8CharacterLength(bytes + i, size - i);
        if (length <= 1) {
            put(text + i, 1);
            ++i;
            continue;
        }
        char converted[16];
        // iconv takes its input as not const.
        char* from = const_cast<char*>(text + i);
        std::size_t fromLeft = length;
        char* to = converted;
        std::size_t toLeft = sizeof converted;
        if (iconv(convert, &from, &fromLeft, &to, &toLeft) != static_cast<std::size_t>(-1) &&
            fromLeft == 0) {
            put(converted, sizeof converted - toLeft);
        } else {
            put("?", 1);
            whole = false;
        }
        // Back to the initial state, for a stateful set such as ISO-2022-JP.
        iconv(convert, nullptr, nullptr, nullptr, nullptr);
        i += length;
    }
    iconv_close(convert);
    return written && (stream == nullptr || std::fwrite(out, 1, used, stream) == used);
}

}  // namespace

bool DecodeCp932(const char* bytes, std::size_t size, char* text, std::size_t room,
                 std::size_t* length) {
    // Where the C library lacks CP932, plain Shift_JIS.
    iconv_t convert = iconv_open("UTF-8", "CP932");
    if (convert == reinterpret_cast<iconv_t>(-1)) {
        convert = iconv_open("UTF-8", "SHIFT_JIS");
    }
    if (convert == reinterpret_cast<iconv_t>(-1)) {
        return false;
    }
    // iconv takes its input as not const.
    char* from = const_cast<char*>(bytes);
    std::size_t fromLeft = size;
    char* to = text;
    std::size_t toLeft = room;
    const bool whole =
        iconv(convert, &from, &fromLeft, &to, &toLeft) != static_cast<std::size_t>(-1) &&
        fromLeft == 0;
    iconv_close(convert);
    *length = room - toLeft;
    return whole;
}

bool InTheCLocale() {
    return IsTheCLocale(CharsetLocale());
}

bool WriteText(std::FILE* stream, const char* text, std::size_t size) {
    const Charset charset = UserCharset();
    if (charset.target[0] == '\0') {
        return std::fwrite(text, 1, size, stream) == size;
    }
    bool whole = false;
    return Convert(charset.target, text, size, stream, whole);
}

bool ShowsText(std::FILE*, const char* text, std::size_t size) {
    const Charset charset = UserCharset();
    if (charset.target[0] == '\0') {
        if (charset.showsAll) {
            return true;
        }
        for (std::size_t i = 0; i < size; ++i) {
            if (static_cast<unsigned char>(text[i]) >= 0x80) {
                return false;
            }
        }
        return true;
    }
    bool whole = false;
    Convert(charset.target, text, size, nullptr, whole);
    return whole;
}

}  // namespace d88system
