#include "fuzz/json_check.h"

#include <nlohmann/json.hpp>

namespace {

// How often `part` starts a line of the text. Compared by hand: libFuzzer
// would trace every memcmp.
std::size_t Count(const char* text, std::size_t length, const char* part) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < length; ++at) {
        if (text[at] != '\n') {
            continue;
        }
        std::size_t i = 0;
        while (part[i] != '\0' && at + 1 + i < length && text[at + 1 + i] == part[i]) {
            ++i;
        }
        count += part[i] == '\0' ? 1 : 0;
    }
    return count;
}

}  // namespace

bool JsonHoldsTheReport(const char* json, std::size_t length, std::size_t disks) {
    // Checked without building the document: the printer puts each disk and
    // each item at the start of a line of its own, at the same indent.
    return nlohmann::json::accept(json, json + length) &&
           Count(json, length, "    {\"index\": ") == disks &&
           Count(json, length, "    {\"name\": ") == 12;
}
