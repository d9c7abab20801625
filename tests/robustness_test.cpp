// Damaged and hostile images: every call returns, nothing is written past a
// buffer, and a damaged file never yields more than the whole one.

#include "d88image/d88image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "plan/plan.h"
#include "tests/test_support.h"

namespace d88test {
namespace {

using namespace d88builder;
using namespace d88image;

// Holds everything ReadAll saw, so that a whole image and each of its truncations can be compared
// run by run and track list by track list.
struct Outcome {
    bool selected = false;
    std::vector<Bytes> runs;  // the bytes each run counted
    std::vector<Bytes> ids;   // ReadSectorIds of each plan track
};

// Makes every read into a buffer with guard bytes behind it; fails the test
// if any guard byte changes.
Outcome ReadAll(D88Image& image) {
    Outcome outcome;
    outcome.selected = image.SelectDisk(0);
    // ReadSectors steps R within this range when a run crosses a track end, so the range must be
    // set before the plan's runs are read.
    image.SetSectorRange(1, 16);
    // The reads d88cut makes.
    const d88plan::Plan plan = d88plan::MakePlan();
    for (std::int32_t i = 0; i < plan.count; ++i) {
        const d88plan::PlanItem& item = plan.items[i];
        // Each buffer covers the item's skip bytes as well as its length, because the run is read
        // from the start of its first sector.
        const std::int32_t length = item.skip + item.length;
        GuardedBuffer buffer(static_cast<std::size_t>(length));
        const std::int32_t got =
            image.ReadSectors(item.track, item.c, item.h, item.r, item.n, buffer.Data(), length);
        EXPECT_TRUE(got >= 0 && got <= length);
        EXPECT_TRUE(buffer.GuardsIntact());
        // Only the bytes the call counted are kept, and a negative count keeps none, so a shorter
        // read from a cut file can still be compared as a prefix.
        outcome.runs.push_back(buffer.Head(static_cast<std::size_t>(std::max(got, 0))));
    }
    for (int track : PlanTracks()) {
        GuardedBuffer buffer(64);
        const std::int32_t got = image.ReadSectorIds(track, buffer.Data(), buffer.Size());
        // ID entries are four bytes each, so a count that is not a multiple of four would mean an
        // entry was split.
        EXPECT_TRUE(got >= 0 && got <= 64 && got % 4 == 0);
        EXPECT_TRUE(buffer.GuardsIntact());
        outcome.ids.push_back(buffer.Head(static_cast<std::size_t>(std::max(got, 0))));
    }
    return outcome;
}

// True when part is empty or equals the first part.size() bytes of whole.
bool IsPrefix(const Bytes& part, const Bytes& whole) {
    return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

TEST(RobustnessTest, EveryTruncationOfThePlanImageReadsNoMoreThanTheWhole) {
    TempDir dir;
    const std::string path = dir.File("plan.d88");
    const Bytes whole = BuildDisk(PlanDisk());
    WriteFile(path, whole);
    D88Image image;
    ASSERT_TRUE(image.Open(path.c_str()));
    const Outcome full = ReadAll(image);
    ASSERT_TRUE(full.selected);
    // The first plan item must read all 0x8000 bytes from the untruncated image, so the later
    // prefix checks compare against real data and not against an empty run.
    ASSERT_EQ(full.runs[0].size(), 0x8000u);

    // From the whole length down to nothing, so the file only ever shrinks.
    for (std::size_t size = whole.size() + 1; size-- > 0;) {
        // The same file is shrunk and reopened each time, so every size is read from a fresh Open
        // and not from anything held over from the last size.
        std::filesystem::resize_file(path, size);
        ASSERT_TRUE(image.Open(path.c_str())) << size;
        const Outcome cut = ReadAll(image);
        // Selection must succeed exactly when the whole disk header survived the cut.
        ASSERT_EQ(cut.selected, size >= static_cast<std::size_t>(kDiskHeaderSize)) << size;
        for (std::size_t i = 0; i < full.runs.size(); ++i) {
            ASSERT_TRUE(IsPrefix(cut.runs[i], full.runs[i])) << "run " << i << ", size " << size;
        }
        for (std::size_t i = 0; i < full.ids.size(); ++i) {
            ASSERT_TRUE(IsPrefix(cut.ids[i], full.ids[i]))
                << "track list " << i << ", size " << size;
        }
        // FAIL() ends the test at the first size with a failure, instead of going on through every
        // smaller size.
        if (::testing::Test::HasFailure()) {
            FAIL() << "at size " << size;
        }
    }
}

TEST(RobustnessTest, HostileImagesEndAndCutOnlyWhatIsThere) {
    const struct {
        const char* what;
        Hostile kind;
        bool cuts;
    } cases[] = {
        {"records claiming 65,535 sectors", Hostile::kMaxCount, false},
        {"counts that never end a walk", Hostile::kEndlessWalk, false},
        {"the same, every wanted sector at the end", Hostile::kEndlessWalkFound, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir cwd;
        // Each hostile image is 1 << 20 bytes of the given kind, and d88cut runs in a fresh
        // directory, so the directory listing shows exactly what the run wrote.
        WriteFile(cwd.File("hostile.d88"), HostileImage(1 << 20, c.kind));
        const RunResult run = RunD88CutProcess({D88CutPath(), "hostile.d88"}, cwd.Path());
        EXPECT_EQ(run.status, c.cuts ? 0 : 1);
        EXPECT_EQ(run.err,
                  c.cuts ? "" : NotD88Line("hostile.d88", "no track holds a readable record"));
        if (c.cuts) {
            // The listing counts the image itself along with the files d88cut wrote.
            EXPECT_EQ(cwd.List().size(), 13u);
            Bytes op;
            // OP must hold R 1 to R 15 of track 29 in order, even though the walks on this image
            // never end by their counts.
            for (int r = 1; r <= 15; ++r) {
                const Bytes data = SectorData(29, r);
                op.insert(op.end(), data.begin(), data.end());
            }
            EXPECT_EQ(ReadFile(cwd.File("OP")), op);
        } else {
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(cwd.List(), std::vector<std::string>{"hostile.d88"});
        }
    }
}

}  // namespace
}  // namespace d88test
