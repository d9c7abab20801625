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

constexpr int kWordCount = 0
#define WORD(identifier, group, code, english, japanese) +1
#include "words/table.inc"
#undef WORD
    ;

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

// Hands the words to put(context, bytes, size) piece by piece, each
// {placeholder} replaced by its value; one that has none stays as it stands.
using Sink = void (*)(void* context, const char* bytes, std::size_t size);
void ComposeTo(Language language, Word word, std::initializer_list<Arg> args, Sink put,
               void* context);

// The same for any callable put(bytes, size).
template <typename Put>
void Compose(Language language, Word word, std::initializer_list<Arg> args, Put put) {
    ComposeTo(
        language, word, args,
        [](void* context, const char* bytes, std::size_t size) {
            (*static_cast<Put*>(context))(bytes, size);
        },
        &put);
}

// No line the programs write for people is longer than this many
// characters, but for the paths in it.
constexpr std::size_t kLongestLine = 200;

// Characters of UTF-8 text, as a reader counts them.
std::size_t CountCharacters(const char* text, std::size_t size);

// A line that is built up in place, for the programs' messages; what does
// not fit is cut off, never written past the end.
class Line {
public:
    // Only the terminator is set: a line is made for every record of a
    // report, and clearing all of its room each time costs more than the rest.
    Line() { text[0] = '\0'; }
    Line& Say(Language language, Word word, std::initializer_list<Arg> args = {});
    // The words of `one` when n is 1, else those of `many` with n for {n}.
    Line& SayCount(Language language, long long n, Word one, Word many);
    // "1 byte" or "n bytes", in the language.
    Line& SayBytes(Language language, long long n);
    Line& Add(const char* text, std::size_t size);
    Line& Add(const char* text);
    const char* Text() const { return text; }
    std::size_t Size() const { return size; }

private:
    char text[16384];
    std::size_t size = 0;
};

}  // namespace d88words
