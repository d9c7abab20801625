// CP932 decoding on systems whose C library has iconv with its tables.
#include "system/system.h"

#include <iconv.h>

namespace d88system {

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

}  // namespace d88system
