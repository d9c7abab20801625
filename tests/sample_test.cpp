// The sample image of the Quick start, made by make_sample: d88info finds
// every item whole, d88cut writes the twelve files with each sector's label
// where the plan puts it, and a sample with sectors damaged shows that item
// short and the sectors marked.
#include <gtest/gtest.h>

#include <string>

#include "tests/test_support.h"

namespace d88test {
namespace {

// Each search resumes one character after the last match, so overlapping occurrences are all
// counted.
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// A mark in a track line: a digit, then the parenthesis that opens the marks.
bool HasMark(const std::string& text) {
    // Starting at 1 keeps text[i - 1] in range; an empty or one-character text gives false.
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] == '(' && text[i - 1] >= '0' && text[i - 1] <= '9') {
            return true;
        }
    }
    return false;
}

TEST(SampleTest, EveryItemIsCutWhole) {
    TempDir work;
    ASSERT_EQ(RunProcess(MakeSamplePath(), {"make_sample", "sample.d88"}, work.Path()).status, 0);
    const RunResult info = RunProcess(D88InfoPath(), {"d88info", "sample.d88"}, work.Path());
    ASSERT_EQ(info.status, 0);
    std::size_t items = 0;
    for (const std::string& line : Lines(info.out)) {
        // An item line starts with two spaces, is not a track line, and carries " bytes, " as in
        // the MUS06 line checked below.
        const bool item = line.rfind("  ", 0) == 0 && line.rfind("  track", 0) != 0 &&
                          line.find(" bytes, ") != std::string::npos;
        items += item ? 1 : 0;
    }
    EXPECT_EQ(items, 12u) << info.out;
    // Each of the twelve items must also say it was cut whole, and no track line may carry a mark.
    EXPECT_EQ(Count(info.out, ": cut whole"), 12u) << info.out;
    EXPECT_EQ(info.out.find("does not look"), std::string::npos) << info.out;
    EXPECT_FALSE(HasMark(info.out)) << info.out;

    ASSERT_EQ(RunD88CutProcess({"d88cut", "sample.d88"}, work.Path()).status, 0);
    const struct {
        const char* name;
        std::size_t offset;
        // offset is where that sector's label begins in the cut file: PROG runs from track 2 R 1,
        // so track 9 R 16 is its 128th sector, at 127 * 256 = 32512; OP's R 15 is at 14 * 256 =
        // 3584.
        std::string label;
    } labels[] = {
        {"PROG", 0, "PROG     track  2 sector  1"},
        {"PROG", 32512, "PROG     track  9 sector 16"},
        {"OP", 3584, "OP       track 29 sector 15"},
        {"MUS07", 512, "MUS07    track 28 sector  1"},
    };
    for (const auto& l : labels) {
        SCOPED_TRACE(l.name);
        const Bytes content = ReadFile(work.File(l.name));
        // The file must reach past the end of the label before the bytes are compared, so a short
        // file fails here rather than reading outside content.
        ASSERT_GE(content.size(), l.offset + l.label.size());
        EXPECT_EQ(
            std::string(content.begin() + static_cast<std::ptrdiff_t>(l.offset),
                        content.begin() + static_cast<std::ptrdiff_t>(l.offset + l.label.size())),
            l.label);
    }
}

TEST(SampleTest, ADamagedSampleShowsItsShortItemAndMarks) {
    TempDir work;
    // The expected output below ties each argument to its effect: R 14 of track 27 goes missing, R
    // 3 of track 9 gets a data CRC error, and R 5 of track 29 becomes deleted data.
    ASSERT_EQ(
        RunProcess(MakeSamplePath(),
                   {"make_sample", "damaged.d88", "27:14", "9:3:crc", "29:5:deleted"}, work.Path())
            .status,
        0);
    const RunResult info = RunProcess(D88InfoPath(), {"d88info", "damaged.d88"}, work.Path());
    ASSERT_EQ(info.status, 0);
    const std::vector<std::string> lines = Lines(info.out);
    // MUS06 spans R 12 to R 14 of track 27, so with R 14 missing only 512 of its 768 bytes are
    // read.
    EXPECT_TRUE(
        HasLine(lines,
                "  MUS06   768 bytes, track 27 C 13 H 1 R 12 to track 27 C 13 H 1 R 14: cut "
                "short, 512 of 768 bytes read, the rest zeros; track 27 C 13 H 1 R 14 N 1 "
                "not found"))
        << info.out;
    // In a track line each sector number is followed by its marks in parentheses, so these checks
    // find R 3 and R 5 marked between their neighbours.
    EXPECT_NE(info.out.find(" 16 3(data CRC error) 6 "), std::string::npos) << info.out;
    EXPECT_NE(info.out.find(" 2 5(deleted data) 8 "), std::string::npos) << info.out;
}

}  // namespace
}  // namespace d88test
