// The word table and the filling of its placeholders.

#include "words/words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace d88test {
namespace {

using d88words::Language;
using d88words::Line;
using d88words::Word;

TEST(WordsTest, FillsEachPlaceholderWithTextOrANumber) {
    Line line;
    line.Say(Language::kEnglish, Word::kCutItemShort,
             {{"name", "MUS06"}, {"read", 512}, {"length", 768}});
    EXPECT_STREQ(line.Text(), "MUS06 cut short (512 of 768 bytes read, the rest zeros)");
    EXPECT_EQ(line.Size(), std::strlen(line.Text()));
}

TEST(WordsTest, LeavesAPlaceholderWithoutAValueAsItStands) {
    Line line;
    EXPECT_STREQ(line.Say(Language::kEnglish, Word::kReportNotD88).Text(),
                 "disk 0 does not look like a D88 image: {verdict}");
}

TEST(WordsTest, SaysBytesAsOneOrMany) {
    EXPECT_STREQ(Line().SayBytes(Language::kEnglish, 1).Text(), "1 byte");
    EXPECT_STREQ(Line().SayBytes(Language::kEnglish, 0).Text(), "0 bytes");
    EXPECT_STREQ(Line().SayBytes(Language::kEnglish, 256).Text(), "256 bytes");
    EXPECT_STREQ(Line().SayBytes(Language::kJapanese, 1).Text(), "1 バイト");
}

TEST(WordsTest, SaysACountInTheWordsOfOneOrOfMany) {
    const struct {
        Language language;
        long long n;
        const char* words;
    } cases[] = {
        {Language::kEnglish, 0, "0 disks"},        {Language::kEnglish, 1, "1 disk"},
        {Language::kEnglish, 64, "64 disks"},      {Language::kJapanese, 1, "ディスク 1 枚"},
        {Language::kJapanese, 3, "ディスク 3 枚"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        Line line;
        EXPECT_STREQ(line.SayCount(c.language, c.n, Word::kCountDisk, Word::kCountDisks).Text(),
                     c.words);
    }
}

TEST(WordsTest, WritesEveryNumberInDecimal) {
    const struct {
        long long number;
        const char* digits;
    } cases[] = {{0, "0"},
                 {7, "7"},
                 {-1, "-1"},
                 {1234567, "1234567"},
                 {LLONG_MAX, "9223372036854775807"},
                 {LLONG_MIN, "-9223372036854775808"}};
    for (const auto& c : cases) {
        char digits[24];
        const std::size_t size = d88words::FormatNumber(c.number, digits);
        EXPECT_EQ(std::string(digits, size), c.digits);
    }
}

TEST(WordsTest, ALineKeepsWhatFitsAndNeverWritesPastItsEnd) {
    Line line;
    const std::string kilobyte(1024, 'x');
    for (int i = 0; i < 20; ++i) {
        line.Add(kilobyte.c_str());
    }
    EXPECT_EQ(line.Size(), 16383u);
    EXPECT_EQ(std::strlen(line.Text()), 16383u);
    line.Say(Language::kEnglish, Word::kCountDisks, {{"n", 2}});
    EXPECT_EQ(line.Size(), 16383u);
}

TEST(WordsTest, EveryWordHasACodeAGroupAndWordsInBothLanguages) {
    for (int i = 0; i < d88words::kWordCount; ++i) {
        const auto word = static_cast<Word>(i);
        SCOPED_TRACE(d88words::CodeOf(word));
        EXPECT_STRNE(d88words::CodeOf(word), "");
        EXPECT_STRNE(d88words::GroupOf(word), "");
        EXPECT_NE(d88words::Template(Language::kEnglish, word), nullptr);
        EXPECT_NE(d88words::Template(Language::kJapanese, word), nullptr);
    }
}

// A manual page's text as its reader sees it, a line for each of its lines:
// requests and font changes gone, the arguments of a font macro joined as
// roff joins them, escapes undone.
std::string ManualText(const std::string& path) {
    std::ifstream in(path);
    std::string text;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(".\\\"", 0) == 0) {
            continue;
        }
        std::string shown = line;
        if (!line.empty() && line[0] == '.') {
            const std::size_t space = line.find(' ');
            const std::string request = line.substr(1, space == std::string::npos ? 0 : space - 1);
            // BI, IB, BR, RB, IR and RI alternate fonts and join their
            // arguments; B and I join them with spaces.
            const bool alternating = request.size() == 2;
            std::vector<std::string> args;
            for (std::size_t at = space; at != std::string::npos && at < line.size();) {
                at = line.find_first_not_of(' ', at);
                if (at == std::string::npos) {
                    break;
                }
                const bool quoted = line[at] == '"';
                const std::size_t end = quoted ? line.find('"', at + 1) : line.find(' ', at);
                args.push_back(line.substr(
                    at + (quoted ? 1 : 0),
                    (end == std::string::npos ? line.size() : end) - at - (quoted ? 1 : 0)));
                at = end == std::string::npos ? end : end + 1;
            }
            shown.clear();
            for (const std::string& arg : args) {
                shown += (shown.empty() || alternating ? "" : " ") + arg;
            }
        }
        for (const auto& [escape, plain] :
             std::vector<std::pair<std::string, std::string>>{{"\\fI", ""},
                                                              {"\\fB", ""},
                                                              {"\\fP", ""},
                                                              {"\\fR", ""},
                                                              {"\\&", ""},
                                                              {"\\c", ""},
                                                              {"\\-", "-"},
                                                              {"\\(mu", "\u00D7"},
                                                              {"\\e", "\\"}}) {
            for (std::size_t at = shown.find(escape); at != std::string::npos;
                 at = shown.find(escape, at + plain.size())) {
                shown.replace(at, escape.size(), plain);
            }
        }
        // \c carries the line on into the next.
        const bool goesOn = line.find("\\c") != std::string::npos;
        text += shown + (goesOn ? "" : "\n");
    }
    return text;
}

// Whether one line of the text holds the English words, any value standing
// for each {placeholder} (at least one character); the separator that joins
// a part of a line to what goes before is left out, as a manual gives the
// part alone.
bool HoldsWords(const std::string& text, const std::string& words) {
    // The words' fixed parts, between their placeholders.
    std::vector<std::string> parts(1);
    for (std::size_t i = words.find_first_not_of(",;: "); i < words.size(); ++i) {
        if (words[i] == '{') {
            i = words.find('}', i);
            parts.emplace_back();
        } else {
            parts.back() += words[i];
        }
    }
    std::size_t lineStart = 0;
    while (lineStart < text.size()) {
        const std::size_t lineEnd = std::min(text.find('\n', lineStart), text.size());
        const std::string line = text.substr(lineStart, lineEnd - lineStart);
        // The earliest place of each part after the one before it, a value
        // between them, is as good as any other.
        for (std::size_t first = line.find(parts[0]); first != std::string::npos;
             first = line.find(parts[0], first + 1)) {
            std::size_t at = first + parts[0].size();
            bool found = true;
            for (std::size_t k = 1; k < parts.size() && found; ++k) {
                // A placeholder's value is at least one character.
                const std::size_t next = parts[k].empty()
                                             ? (at < line.size() ? at + 1 : std::string::npos)
                                             : line.find(parts[k], at + 1);
                found = next != std::string::npos;
                at = found ? next + parts[k].size() : at;
            }
            if (found) {
                return true;
            }
        }
        lineStart = lineEnd + 1;
    }
    return false;
}

TEST(ManualTest, EachMessageOfAProgramIsInItsManual) {
    // The groups whose words each program writes on standard error, and the
    // lines of d88info's report, which its page describes.
    const struct {
        const char* page;
        std::vector<std::string> groups;
    } manuals[] = {
        {"d88cut.1.in", {"cut", "open", "output", "wait", "help.drop", "help.badDisk"}},
        {"d88put.1.in", {"put", "open", "output", "help.badDisk"}},
        {"d88info.1.in",
         {"open.cannotOpen", "open.pipe", "open.noSuchDisk", "output", "report", "disk",
          "track.unformatted", "outcome", "reason", "verdict", "brief", "help.badDisk"}},
    };
    for (const auto& manual : manuals) {
        SCOPED_TRACE(manual.page);
        const std::string text = ManualText(std::string(D88CUT_SOURCE_DIR "/man/") + manual.page);
        ASSERT_FALSE(text.empty());
        for (int i = 0; i < d88words::kWordCount; ++i) {
            const Word word = static_cast<Word>(i);
            const std::string code =
                std::string(d88words::GroupOf(word)) + "." + d88words::CodeOf(word);
            bool listed = false;
            for (const std::string& group : manual.groups) {
                listed = listed || group == d88words::GroupOf(word) || group == code;
            }
            if (listed) {
                const std::string words = d88words::Template(Language::kEnglish, word);
                EXPECT_TRUE(HoldsWords(text, words)) << code << ": " << words;
            }
        }
    }
}

}  // namespace
}  // namespace d88test
