#pragma once
// The words of d88cut, d88info and the page, by code, in English and
// Japanese. The programs decide every judgement as a code and only then
// look up its words here; en.po and ja.po are the tables' source, and
// make_words turns them into table.inc.

#include <cstddef>
#include <initializer_list>

namespace d88words {

enum class Language { kEnglish, kJapanese };

enum class Word {
#define WORD(identifier, group, code, english, japanese) identifier,
#include "words/table.inc"
#undef WORD
};

// The code as d88info --json gives it ("otherSize"), and its group ("reason").
const char* CodeOf(Word word);
const char* GroupOf(Word word);

// The words with their {placeholders} as they stand.
const char* Template(Language language, Word word);

// A value for one {placeholder}: text, or a number written in decimal.
struct Arg {
    Arg(const char* placeholder, const char* value) : name(placeholder), text(value) {}
    Arg(const char* placeholder, long long value) : name(placeholder), number(value) {}
    const char* name;
    const char* text = nullptr;
    long long number = 0;
};

// Writes the number in decimal into digits, which has room for any; returns
// how many characters it took.
std::size_t FormatNumber(long long number, char (&digits)[24]);

// Hands the words to put(bytes, size) piece by piece, each {placeholder}
// replaced by its value; one that has none stays as it stands.
template <typename Put>
void Compose(Language language, Word word, std::initializer_list<Arg> args, Put put) {
    const char* text = Template(language, word);
    const char* plain = text;
    for (const char* at = text; *at != '\0'; ++at) {
        if (*at != '{') {
            continue;
        }
        const char* end = at + 1;
        while (*end != '\0' && *end != '}') {
            ++end;
        }
        const Arg* value = nullptr;
        for (const Arg& arg : args) {
            std::size_t i = 0;
            while (arg.name[i] != '\0' && at + 1 + i < end && arg.name[i] == at[1 + i]) {
                ++i;
            }
            value = arg.name[i] == '\0' && at + 1 + i == end ? &arg : value;
        }
        if (*end != '}' || value == nullptr) {
            continue;
        }
        put(plain, static_cast<std::size_t>(at - plain));
        if (value->text != nullptr) {
            std::size_t size = 0;
            while (value->text[size] != '\0') {
                ++size;
            }
            put(value->text, size);
        } else {
            char digits[24];
            put(digits, FormatNumber(value->number, digits));
        }
        plain = end + 1;
        at = end;
    }
    std::size_t size = 0;
    while (plain[size] != '\0') {
        ++size;
    }
    put(plain, size);
}

// A line that is built up in place, for the programs' messages; what does
// not fit is cut off, never written past the end.
class Line {
public:
    Line& Say(Language language, Word word, std::initializer_list<Arg> args = {});
    Line& Add(const char* text, std::size_t size);
    Line& Add(const char* text);
    const char* Text() const { return text; }
    std::size_t Size() const { return size; }

private:
    char text[16384] = {};
    std::size_t size = 0;
};

}  // namespace d88words
