/*
 * Builds kWords from table.inc with the same WORD expansion that words.h uses for the Word enum,
 * so each Word's value is the index of its own row. CodeOf, GroupOf and Template read that row.
 * ComposeTo walks a template and hands the sink alternating runs of literal text and argument
 * values. Line::Say pipes that output through Compose into Line::Add, which copies into the line's
 * fixed buffer and cuts off what does not fit.
 */
#include "words/words.h"

#include <cstring>

namespace d88words {

namespace {

struct Words {
    const char* group;
    const char* code;
    const char* english;
    const char* japanese;
};

constexpr Words kWords[] = {
#define WORD(identifier, group, code, english, japanese) {group, code, english, japanese},
#include "words/table.inc"
#undef WORD
};

// Nothing checks the range: word must be one of the enum's own values, which run from 0 to
// kWordCount - 1 in table order.
const Words& Of(Word word) {
    return kWords[static_cast<std::size_t>(word)];
}

}  // namespace

const char* CodeOf(Word word) {
    return Of(word).code;
}

const char* GroupOf(Word word) {
    return Of(word).group;
}

const char* Template(Language language, Word word) {
    return language == Language::kJapanese ? Of(word).japanese : Of(word).english;
}

// Example: "{n} bytes" with n = 3 calls put with "" (size 0), then "3", then " bytes". Runs may be
// empty, so a sink must accept size 0.
void ComposeTo(Language language, Word word, std::initializer_list<Arg> args, Sink put,
               void* context) {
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
        // The loop does not stop at a match, so when two args share a name the last one wins.
        for (const Arg& arg : args) {
            const std::size_t length = std::strlen(arg.name);
            if (static_cast<std::size_t>(end - at - 1) == length &&
                std::strncmp(arg.name, at + 1, length) == 0) {
                value = &arg;
            }
        }
        // An unclosed brace or an unknown name leaves plain where it was, so the braces go out
        // verbatim with the following literal text; the scan resumes just after the '{'.
        if (*end != '}' || value == nullptr) {
            continue;
        }
        put(context, plain, static_cast<std::size_t>(at - plain));
        if (value->text != nullptr) {
            put(context, value->text, std::strlen(value->text));
        } else {
            char digits[24];
            put(context, digits, FormatNumber(value->number, digits));
        }
        plain = end + 1;
        // Skipping to the '}' means the loop's ++at resumes right after the placeholder.
        at = end;
    }
    put(context, plain, std::strlen(plain));
}

// No terminator is written. The longest result, for the lowest long long, is 19 digits plus a
// sign, 20 bytes of the 24. Example: -45 gives magnitude 45, reversed "54", digits "-45", returns
// 3.
std::size_t FormatNumber(long long number, char (&digits)[24]) {
    // Worked on the magnitude as unsigned, so the lowest value cannot overflow.
    unsigned long long magnitude = number < 0 ? 0ULL - static_cast<unsigned long long>(number)
                                              : static_cast<unsigned long long>(number);
    char reversed[24];
    std::size_t count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    std::size_t size = 0;
    if (number < 0) {
        digits[size++] = '-';
    }
    while (count > 0) {
        digits[size++] = reversed[--count];
    }
    return size;
}

std::size_t CountCharacters(const char* text, std::size_t size) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < size; ++i) {
        // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so the three bytes
        // of a kana count as one.
        count += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

Line& Line::Say(Language language, Word word, std::initializer_list<Arg> args) {
    Compose(language, word, args,
            [this](const char* bytes, std::size_t count) { Add(bytes, count); });
    return *this;
}

Line& Line::SayCount(Language language, long long n, Word one, Word many) {
    // A count of 1 takes the singular word with no arguments; any other n, including 0 and
    // negatives, takes the plural word with n for {n}.
    return n == 1 ? Say(language, one) : Say(language, many, {{"n", n}});
}

Line& Line::SayBytes(Language language, long long n) {
    return SayCount(language, n, Word::kCountByte, Word::kCountBytes);
}

Line& Line::Add(const char* bytes, std::size_t count) {
    // One byte is kept for the terminator.
    const std::size_t room = sizeof text - 1 - size;
    const std::size_t taken = count < room ? count : room;
    std::memcpy(text + size, bytes, taken);
    size += taken;
    text[size] = '\0';
    return *this;
}

Line& Line::Add(const char* bytes) {
    return Add(bytes, std::strlen(bytes));
}

}  // namespace d88words
