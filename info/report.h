#pragma once
// The two printers of an image's description: text for people and JSON.

#include <string>

#include "info/describe.h"
#include "info/text_out.h"
#include "words/words.h"

namespace d88info {

struct TextOptions {
    d88words::Language language = d88words::Language::kEnglish;
    // Whether a disk name that decodes from Shift_JIS can be written as its
    // text, given that text in UTF-8; without it, or when it says no, every
    // byte of the name past ASCII is written as \xNN.
    bool (*showsName)(const std::string& text) = nullptr;
};

// The report as lines of text in the language of the options: UTF-8, and
// printable ASCII in English but for a decoded disk name and the sign ×.
void PrintText(const ImageInfo& info, const TextOptions& options, TextOut& out);

// Where a JSON document stands: alone, laid out on lines, or as one line of
// JSON Lines for a survey of many images, which names the image's path; and
// whether it names the disk its items are read from, as with --disk.
struct JsonOptions {
    const char* path = nullptr;
    bool oneLine = false;
    bool namesDisk = false;
};

// The same report as one JSON document (RFC 8259, UTF-8), with every fact of
// the text, the raw values behind its words, and beside each code its words
// in the language; d88info.schema.json names each field.
void PrintJson(const ImageInfo& info, d88words::Language language, TextOut& out,
               const JsonOptions& options = JsonOptions());

// One line for a survey: the path, and in words what d88cut would make of
// the image (without the line feed).
void SayBrief(d88words::Line& line, const ImageInfo& info, d88words::Language language,
              const char* path);

}  // namespace d88info
