// The word table and the filling of its placeholders.

#include "words/words.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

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

}  // namespace
}  // namespace d88test
