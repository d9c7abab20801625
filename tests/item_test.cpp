// How one item is read, in process: the outcome, the reason, the bytes kept
// and the first sector not read.
#include "plan/item.h"
#include "plan/said.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/test_support.h"

namespace d88test {
namespace {

using namespace d88builder;
using namespace d88plan;

// Walks plan.items up to plan.count and compares names exactly. It throws rather than returning a
// default, so a misspelled name fails the test. The reference points into `plan`, so `plan` must
// outlive it.
const PlanItem& PlanItemNamed(const Plan& plan, const std::string& name) {
    for (std::int32_t i = 0; i < plan.count; ++i) {
        if (name == plan.items[i].name) {
            return plan.items[i];
        }
    }
    throw std::runtime_error("no item " + name);
}

// The item's bytes from an untouched disk, as d88cut writes them.
Bytes WholeItem(const std::string& name) {
    for (const ExpectedItem& item : ExpectedPlan()) {
        if (item.name == name) {
            Bytes bytes;
            // Sectors are numbered across the disk at 16 per track, so s / 16 is the track and s %
            // 16 + 1 the 1-based R. For example, sector 446 gives track 27, R 15. The loop takes
            // length / 256 whole sectors, so MUS07's 768 bytes give 3 sectors.
            for (int s = item.sector; s < item.sector + item.length / 256; ++s) {
                const Bytes data = SectorData(s / 16, s % 16 + 1);
                bytes.insert(bytes.end(), data.begin(), data.end());
            }
            return bytes;
        }
    }
    throw std::runtime_error("no item " + name);
}

// Each Read rewrites image.d88 in the same temporary folder and reopens it in the one `image`. A
// test can therefore call Read again, or reuse `image` after a failed Open, as
// NoDiskAndItemsThatCannotBeHeld does.
class ItemTest : public ::testing::Test {
protected:
    // Opens the disk and reads the named item of the plan into `buffer`,
    // which holds 0xAA beforehand.
    ItemOutcome Read(const Disk& disk, const std::string& name) {
        WriteFile(work.File("image.d88"), BuildDisk(disk));
        EXPECT_TRUE(image.Open(work.File("image.d88").c_str()));
        image.SelectDisk(0);
        // Selecting disk 0 and the full sector range comes before ReadItem, so only the damage
        // decides what can be read.
        image.SetSectorRange(d88image::kFirstSector, d88image::kLastSector);
        // Filling with 0xAA makes any byte that ReadItem leaves untouched stand out, including the
        // first byte past the item.
        buffer.assign(kCutBufferSize, 0xAA);
        return ReadItem(image, PlanItemNamed(plan, name), buffer.data(),
                        static_cast<std::int32_t>(buffer.size()));
    }

    TempDir work;
    d88image::D88Image image;
    const Plan plan = MakePlan();
    Bytes buffer;
};

// Every damage is tried under both media bytes, so each expectation must hold whatever the header
// claims.
TEST_F(ItemTest, EachDamageGivesItsResultReasonBytesAndFirstUnreadSector) {
    // The media byte says nothing of whether a disk is there.
    for (const std::uint8_t media : {d88image::kMedia2D, d88image::kMedia2HD})
        for (const Damage& damage : Damages()) {
            SCOPED_TRACE(std::string(damage.what) + ", media " + std::to_string(media));
            Disk disk = Standard2D(true);
            disk.mediaType = media;
            damage.change(disk);
            const ItemOutcome outcome = Read(disk, damage.item);
            const Bytes whole = WholeItem(damage.item);
            const int length = static_cast<int>(whole.size());

            // A read count of zero is a skip; any bytes read at all make the item short.
            EXPECT_EQ(outcome.result, damage.read == 0 ? ItemResult::kSkipped : ItemResult::kShort);
            EXPECT_EQ(outcome.wanted, length);
            EXPECT_EQ(outcome.read, damage.read);
            EXPECT_STREQ(d88words::CodeOf(d88plan::WordOf(outcome.reason)), damage.reason);
            EXPECT_EQ(outcome.laterPresent, damage.laterPresent);
            EXPECT_EQ(outcome.unread.track, damage.unreadTrack);
            EXPECT_EQ(outcome.unread.r, damage.unreadR);
            // Two sides per cylinder: track 27, for instance, is C 13, H 1.
            EXPECT_EQ(outcome.unread.c, damage.unreadTrack / 2);
            EXPECT_EQ(outcome.unread.h, damage.unreadTrack % 2);
            EXPECT_EQ(outcome.held, damage.held);
            EXPECT_EQ(outcome.needed, 256);
            // What was read is the disk's; the rest of the item is zeros, and
            // nothing past the item is touched.
            Bytes expected(whole.begin(), whole.begin() + damage.read);
            // The expected bytes are the disk's own for the bytes read, then zeros up to the
            // item's full length. For example, a read of 512 in a 768-byte item gives 256 zeros at
            // the end.
            expected.resize(whole.size(), 0);
            EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + length), expected);
            // The byte just past the item must still be 0xAA, proving the zero fill stops at the
            // item's length.
            EXPECT_EQ(buffer[static_cast<std::size_t>(length)], 0xAA);
        }
}

TEST_F(ItemTest, AWholeItemNamesItsFirstAndLastSector) {
    // MUS07 is three sectors starting at track 27, R 15. It runs to R 16 and then crosses to track
    // 28, R 1, which is C 14, H 0.
    const ItemOutcome mus07 = Read(Standard2D(true), "MUS07");
    EXPECT_EQ(mus07.result, ItemResult::kWhole);
    EXPECT_EQ(mus07.reason, UnreadReason::kNone);
    EXPECT_EQ(mus07.read, 768);
    EXPECT_EQ(mus07.everyByte, -1);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 768), WholeItem("MUS07"));
    EXPECT_EQ(mus07.first.track, 27);
    EXPECT_EQ(mus07.first.r, 15);
    EXPECT_EQ(mus07.last.track, 28);
    EXPECT_EQ(mus07.last.c, 14);
    EXPECT_EQ(mus07.last.h, 0);
    EXPECT_EQ(mus07.last.r, 1);
}

TEST_F(ItemTest, NoDiskAndItemsThatCannotBeHeld) {
    // An empty Disk has no tracks, so the item's track is missing rather than the disk.
    const ItemOutcome none = Read(Disk(), "PROG");
    // After a failed Open, `image` holds no disk, so the next ReadItem reports kNoDisk instead of
    // kNoTrack.
    ASSERT_TRUE(image.Open(work.File("missing").c_str()) == false);
    const ItemOutcome noDisk =
        ReadItem(image, PlanItemNamed(plan, "OP"), buffer.data(), kCutBufferSize);
    EXPECT_EQ(none.reason, UnreadReason::kNoTrack);
    EXPECT_EQ(noDisk.result, ItemResult::kSkipped);
    EXPECT_EQ(noDisk.reason, UnreadReason::kNoDisk);

    // Each case starts from a copy of OP and breaks one thing. In every case ReadItem must skip
    // the item with kCannotHold and write nothing.
    PlanItem odd = PlanItemNamed(plan, "OP");
    const struct {
        const char* what;
        std::function<void(PlanItem&)> change;
        std::int32_t room;
    } cases[] = {
        {"a buffer one byte too small", [](PlanItem&) {}, 3839},
        {"a size code past 23", [](PlanItem& item) { item.n = 24; }, kCutBufferSize},
        {"a negative size code", [](PlanItem& item) { item.n = -1; }, kCutBufferSize},
        {"a track past what can be stepped over", [](PlanItem& item) { item.track = INT32_MAX; },
         kCutBufferSize},
        {"a sector number past it", [](PlanItem& item) { item.r = 0x10000; }, kCutBufferSize},
        {"more than the cut buffer", [](PlanItem& item) { item.length = kCutBufferSize + 1; },
         kCutBufferSize},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlanItem item = odd;
        c.change(item);
        buffer.assign(kCutBufferSize, 0xAA);
        const ItemOutcome outcome = ReadItem(image, item, buffer.data(), c.room);
        EXPECT_EQ(outcome.result, ItemResult::kSkipped);
        EXPECT_EQ(outcome.reason, UnreadReason::kCannotHold);
        // ItemSectors with no output returns 0 for an item that is bad in itself. That holds for
        // every case except the small buffer, whose item is sound and only lacks room.
        EXPECT_EQ(ItemSectors(item, 0, nullptr, 0) == 0, c.room == kCutBufferSize);
        EXPECT_EQ(buffer[0], 0xAA);
    }
}

}  // namespace
}  // namespace d88test
