// Text in other encodings on systems whose C library has iconv with its
// tables: CP932 disk names, and the character set of the user's locale.
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>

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

// A character set's name as iconv knows it, or "" for UTF-8 and for one
// the programs cannot tell, whose bytes go out as they are.
std::string TargetCharset(const char* codeset) {
    std::string plain;
    for (const char* at = codeset; *at != '\0'; ++at) {
        const char ch = *at;
        if ((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z')) {
            plain += ch;
        } else if (ch >= 'A' && ch <= 'Z') {
            plain += static_cast<char>(ch - 'A' + 'a');
        }
    }
    if (plain.empty() || plain == "utf8") {
        return "";
    }
    // The Shift_JIS of a Japanese terminal is CP932 as Windows writes it.
    if (plain == "sjis" || plain == "shiftjis" || plain == "cp932" || plain == "windows31j") {
        return "CP932";
    }
    if (plain == "eucjp" || plain == "ujis") {
        return "EUC-JP";
    }
    return codeset;
}

// How text for people goes out in the user's locale: as it is (UTF-8, the
// C locale, or a character set the programs cannot tell) or through iconv.
struct Charset {
    // The iconv name of the character set; "" when the bytes go as they are.
    std::string target;
    // With no target: whether characters past ASCII show, as in UTF-8.
    bool showsAll = false;
};

Charset UserCharset() {
    const char* name = CharsetLocale();
    Charset charset;
    if (IsTheCLocale(name)) {
        return charset;
    }
    std::string codeset;
    if (const locale_t locale = newlocale(LC_CTYPE_MASK, name, locale_t()); locale != locale_t()) {
        codeset = nl_langinfo_l(CODESET, locale);
        freelocale(locale);
    } else if (const char* dot = std::strchr(name, '.'); dot != nullptr) {
        // Not installed: its name still says its character set.
        codeset.assign(dot + 1, std::strcspn(dot + 1, "@"));
    }
    charset.target = TargetCharset(codeset.c_str());
    charset.showsAll = charset.target.empty() && !codeset.empty();
    return charset;
}

// One character of UTF-8 at the start of the bytes: its length, or 0 when
// they do not start with one.
std::size_t CharacterLength(const unsigned char* bytes, std::size_t size) {
    const unsigned char lead = bytes[0];
    const std::size_t length = lead < 0x80                   ? 1
                               : lead >= 0xC2 && lead < 0xE0 ? 2
                               : lead >= 0xE0 && lead < 0xF0 ? 3
                               : lead >= 0xF0 && lead < 0xF5 ? 4
                                                             : 0;
    if (length == 0 || length > size) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((bytes[i] & 0xC0) != 0x80) {
            return 0;
        }
    }
    // Overlong forms and surrogates are not characters.
    const unsigned char second = length > 1 ? bytes[1] : 0;
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90)) {
        return 0;
    }
    return length;
}

// Converts the UTF-8 text into the character set, character by character:
// a character it lacks becomes '?', and bytes that are not UTF-8 (a path
// in the terminal's own encoding) stay as they are. False when some
// character was lacking.
bool Convert(const std::string& target, const char* text, std::size_t size, std::string& out) {
    iconv_t convert = iconv_open(target.c_str(), "UTF-8");
    if (convert == reinterpret_cast<iconv_t>(-1) && target == "CP932") {
        convert = iconv_open("SHIFT_JIS", "UTF-8");
    }
    if (convert == reinterpret_cast<iconv_t>(-1)) {
        out.assign(text, size);
        return false;
    }
    bool whole = true;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    for (std::size_t i = 0; i < size;) {
        const std::size_t length = CharacterLength(bytes + i, size - i);
        if (length <= 1) {
            out += text[i];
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
            out.append(converted, sizeof converted - toLeft);
        } else {
            out += '?';
            whole = false;
        }
        // Back to the initial state, for a stateful set such as ISO-2022-JP.
        iconv(convert, nullptr, nullptr, nullptr, nullptr);
        i += length;
    }
    iconv_close(convert);
    return whole;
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
    if (charset.target.empty()) {
        return std::fwrite(text, 1, size, stream) == size;
    }
    std::string converted;
    Convert(charset.target, text, size, converted);
    return std::fwrite(converted.data(), 1, converted.size(), stream) == converted.size();
}

bool ShowsText(std::FILE*, const char* text, std::size_t size) {
    const Charset charset = UserCharset();
    if (charset.target.empty()) {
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
    std::string converted;
    return Convert(charset.target, text, size, converted);
}

}  // namespace d88system
