// libFuzzer target: the input is an image file, described as d88info
// describes it, with disk names decoded from Shift_JIS on every other input.
// Whatever the image holds, the text must be lines of printable ASCII, with
// UTF-8 text only inside the quotes of a decoded disk name, and the JSON
// must parse with a real JSON parser.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "d88image/d88image.h"
#include "fuzz/json_check.h"
#include "fuzz/memory_file.h"
#include "info/report.h"

namespace {

using d88info::Form;
using d88info::ImageInfo;
using d88info::InspectImage;
using d88info::PrintJson;
using d88info::PrintText;
using d88info::TextOptions;
using d88info::TextOut;

// The length of the UTF-8 sequence at `text`, or 0 when there is none.
std::size_t Utf8Length(const unsigned char* text, std::size_t left) {
    std::size_t length = text[0] >= 0xF0 ? 4 : text[0] >= 0xE0 ? 3 : text[0] >= 0xC2 ? 2 : 0;
    if (length == 0 || length > left || text[0] > 0xF4) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

void CheckLine(const unsigned char* line, std::size_t length, bool namesAsText) {
    // Only a disk line holds a name: from `name "` to the quote closing it.
    const char* opening = "name \"";
    std::size_t nameStart = length;
    std::size_t nameEnd = length;
    if (namesAsText && length > 5 && std::memcmp(line, "disk ", 5) == 0) {
        for (std::size_t i = 0; i + 6 <= length; ++i) {
            if (std::memcmp(line + i, opening, 6) == 0) {
                nameStart = i + 6;
                break;
            }
        }
        for (std::size_t i = nameStart; i < length; ++i) {
            if (line[i] == '"') {
                nameEnd = i;
                break;
            }
        }
    }
    for (std::size_t i = 0; i < length; ++i) {
        if (line[i] >= 0x20 && line[i] <= 0x7E) {
            continue;
        }
        // The one sign the English words hold past ASCII: the x of a layout.
        if (i + 1 < length && line[i] == 0xC3 && line[i + 1] == 0x97 &&
            (i < nameStart || i >= nameEnd)) {
            ++i;
            continue;
        }
        const std::size_t sequence = Utf8Length(line + i, nameEnd - i);
        Check(i >= nameStart && i < nameEnd && sequence > 0, "printable ASCII outside a name");
        i += sequence - 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static MemoryFile file;
    file.Set(data, size);

    d88image::D88Image image;
    Check(image.Open(file.path), "Open");
    const ImageInfo info = InspectImage(image, static_cast<std::int64_t>(size));
    // Each input is printed one way, chosen by its size: as text with names
    // escaped, as text with names decoded, or as JSON. Mutations change the
    // size, so every image meets each printer, while a run costs one.
    const std::size_t way = size % 3;
    char* text = nullptr;
    std::size_t length = 0;
    std::FILE* out = open_memstream(&text, &length);
    Check(out != nullptr, "open_memstream");
    TextOptions options;
    if (way == 1) {
        options.showsName = [](const std::string&) { return true; };
    }
    {
        TextOut report(out, way == 2 ? Form::kData : Form::kText);
        if (way == 2) {
            PrintJson(info, d88words::Language::kEnglish, report);
        } else {
            PrintText(info, options, report);
        }
    }
    Check(std::fclose(out) == 0, "fclose");
    Check(length > 0 && text[length - 1] == '\n', "ends with a line break");
    if (way == 2) {
        // The JSON must parse, as UTF-8, whatever the image holds.
        Check(JsonHoldsTheReport(text, length, static_cast<std::size_t>(image.GetDiskCount())),
              "the JSON parses and holds every disk and item");
    } else {
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
        for (std::size_t start = 0; start < length;) {
            const void* end = std::memchr(bytes + start, '\n', length - start);
            const std::size_t stop =
                static_cast<std::size_t>(static_cast<const unsigned char*>(end) - bytes);
            CheckLine(bytes + start, stop - start, way == 1);
            start = stop + 1;
        }
    }
    std::free(text);
    return 0;
}
