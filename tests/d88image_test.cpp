// Opening images, counting and selecting disks.

#include "d88image/d88image.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "tests/test_support.h"

namespace d88test {
namespace {

using namespace d88builder;
using namespace d88image;

// Builds a disk that sets only the name and the media type byte, so each test states just the
// header fields it checks and leaves every other field at the builder's defaults.
Disk NamedDisk(const std::string& name, std::uint8_t mediaType = 0) {
    Disk disk;
    disk.name = name;
    disk.mediaType = mediaType;
    return disk;
}

// Every call in the same directory writes the same image.d88, so a second call replaces the first
// image rather than adding another file.
std::string WriteImage(const TempDir& dir, const Bytes& bytes) {
    const std::string path = dir.File("image.d88");
    WriteFile(path, bytes);
    return path;
}

// The bytes 01 02 03 04 must read back as 0x04030201. The high-bit cases show that bytes of 0x80
// and above are taken as unsigned: they come out as 0xFFFFFFFE, not as a sign-extended or negative
// value.
TEST(D88ImageTest, AssemblesLowestByteFirst) {
    const std::uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04};
    EXPECT_EQ(ReadU32Le(bytes), 0x04030201u);
    EXPECT_EQ(ReadU16Le(bytes), 0x0201u);
    const std::uint8_t high[] = {0xFE, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(ReadU32Le(high), 0xFFFFFFFEu);
    EXPECT_EQ(ReadU16Le(high), 0xFFFEu);
}

// Before any Open, the reader reports no disks. A media type of -1 and an empty name mean that
// nothing is selected.
TEST(D88ImageTest, StartsWithNothingOpen) {
    D88Image image;
    EXPECT_EQ(image.GetDiskCount(), 0);
    EXPECT_EQ(image.GetMediaType(), -1);
    EXPECT_STREQ(image.GetDiskName(), "");
    EXPECT_FALSE(image.SelectDisk(0));
}

TEST(D88ImageTest, OpenFailsForMissingFile) {
    TempDir dir;
    D88Image image;
    EXPECT_FALSE(image.Open(dir.File("missing.d88").c_str()));
    EXPECT_EQ(image.GetDiskCount(), 0);
    EXPECT_FALSE(image.SelectDisk(0));
}

// Makes count identical disks whose size field is size. With the default, each disk is a bare
// header, so the next header starts right where the last one ends.
Bytes Disks(int count, std::uint32_t size = kDiskHeaderSize) {
    Disk disk;
    disk.diskSize = size;
    return BuildImage(std::vector<Disk>(static_cast<std::size_t>(count), disk));
}

// Pads the image with extra bytes of 0xAA, which is not a zero that a header check could take for
// an empty field.
Bytes WithTail(Bytes bytes, std::size_t extra) {
    bytes.resize(bytes.size() + extra, 0xAA);
    return bytes;
}

// Each case is scanned through its own fresh file. The expected counts follow from adding each
// size field to the current offset. A size of 0 lands on the same header again, so the scan only
// stops at kMaxDisks. A size of 0x80000000 or more jumps past the largest signed 32-bit offset, so
// the scan stops after the first disk.
TEST(D88ImageTest, CountsCompleteDiskHeaders) {
    const struct {
        const char* what;
        Bytes bytes;
        int count;
    } cases[] = {
        {"empty file", {}, 0},
        {"one byte short of a header", Bytes(kDiskHeaderSize - 1, 0), 0},
        {"one disk", Disks(1), 1},
        {"one disk and 687 trailing bytes", WithTail(Disks(1), kDiskHeaderSize - 1), 1},
        {"two disks", Disks(2), 2},
        {"disk size 0 reads the same header every time", Disks(1, 0), kMaxDisks},
        {"more disks than are counted", Disks(70), kMaxDisks},
        {"disk size past the largest offset", Disks(1, 0x80000000u), 1},
        {"disk size of all ones", Disks(1, 0xFFFFFFFFu), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        D88Image image;
        ASSERT_TRUE(image.Open(WriteImage(dir, c.bytes).c_str()));
        EXPECT_EQ(image.GetDiskCount(), c.count);
        // Index count is one past the last disk, so it must fail even when count is 0.
        EXPECT_EQ(image.SelectDisk(0), c.count > 0);
        EXPECT_FALSE(image.SelectDisk(c.count));
    }
}

// A sparse file whose second disk starts `far` bytes in.
std::string FarImage(const TempDir& dir, std::uint32_t far, const Disk& second) {
    // The first disk's size field is far. The file is written as a single header and then grown to
    // far bytes, which leaves a sparse gap. The second disk is appended at offset far. Any failed
    // open, write or close throws, so a short file never reaches the test.
    const std::string path = dir.File("large.d88");
    WriteFile(path, Disks(1, far));
    std::filesystem::resize_file(path, far);
    std::FILE* out = std::fopen(path.c_str(), "ab");
    const Bytes bytes = BuildDisk(second);
    if (out == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() ||
        std::fclose(out) != 0) {
        throw std::runtime_error("cannot write " + path);
    }
    return path;
}

TEST(D88ImageTest, ReadsADiskThatStartsPast2GiB) {
    // Past what a 32-bit long reaches, as on Windows, and still a signed
    // 32-bit offset.
    Disk second = NamedDisk("FAR");
    second.tracks[3] = StandardTrack(3);
    TempDir dir;
    D88Image image;
    // The disk starts 256 bytes below 2^31, and its 688-byte header alone runs to 0x800001B0. Both
    // the header and the sector data therefore lie past what a signed 32-bit offset holds.
    ASSERT_TRUE(image.Open(FarImage(dir, 0x7FFFFF00u, second).c_str()));
    ASSERT_EQ(image.GetDiskCount(), 2);
    ASSERT_TRUE(image.SelectDisk(1));
    EXPECT_STREQ(image.GetDiskName(), "FAR");
    GuardedBuffer buffer(512);
    EXPECT_EQ(image.ReadSectors(3, 1, 1, 16, 1, buffer.Data(), 256), 256);
    EXPECT_EQ(buffer.Head(256), SectorData(3, 16));
}

TEST(D88ImageTest, ScanStopsBeforeADiskPastTheLargestSignedOffset) {
    // The second header at 2 GiB, where no signed 32-bit offset reaches.
    TempDir dir;
    D88Image image;
    // The second header lies at exactly 2^31, so only the first disk is counted and index 1 is out
    // of range.
    ASSERT_TRUE(image.Open(FarImage(dir, 0x80000000u, NamedDisk("FAR")).c_str()));
    EXPECT_EQ(image.GetDiskCount(), 1);
    EXPECT_FALSE(image.SelectDisk(1));
}

TEST(D88ImageTest, SelectDiskLoadsThatDisksHeader) {
    TempDir dir;
    D88Image image;
    ASSERT_TRUE(image.Open(
        WriteImage(dir, BuildImage({NamedDisk("FIRST", 0x10), NamedDisk("SECOND", 0x20)}))
            .c_str()));
    ASSERT_EQ(image.GetDiskCount(), 2);
    // Each SelectDisk loads the name and media type from the chosen disk's own header. Going back
    // to disk 0 must show FIRST again, not the values left over from disk 1.
    ASSERT_TRUE(image.SelectDisk(1));
    EXPECT_STREQ(image.GetDiskName(), "SECOND");
    EXPECT_EQ(image.GetMediaType(), 0x20);
    ASSERT_TRUE(image.SelectDisk(0));
    EXPECT_STREQ(image.GetDiskName(), "FIRST");
    EXPECT_EQ(image.GetMediaType(), 0x10);
}

// A size field of 0 gives the next disk the same offset. Every counted index, up to kMaxDisks - 1,
// then resolves to the first header, and the second disk is never reached.
TEST(D88ImageTest, DiskSizeZeroPutsEveryDiskAtTheStart) {
    Disk disk = NamedDisk("ONLY");
    disk.diskSize = 0;
    TempDir dir;
    D88Image image;
    ASSERT_TRUE(image.Open(WriteImage(dir, BuildImage({disk, NamedDisk("NEVER SEEN")})).c_str()));
    ASSERT_EQ(image.GetDiskCount(), kMaxDisks);
    ASSERT_TRUE(image.SelectDisk(kMaxDisks - 1));
    EXPECT_STREQ(image.GetDiskName(), "ONLY");
}

TEST(D88ImageTest, SelectDiskOutOfRangeClearsTheSelection) {
    // The indices cover one past the end, negatives and both extremes of the 32-bit range. Each is
    // tried after a good selection, to show that a failed select also drops the disk that was
    // chosen before.
    for (std::int32_t index : {2, -1, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(index);
        TempDir dir;
        D88Image image;
        ASSERT_TRUE(image.Open(
            WriteImage(dir, BuildImage({NamedDisk("A", 5), NamedDisk("B", 6)})).c_str()));
        ASSERT_TRUE(image.SelectDisk(0));
        EXPECT_FALSE(image.SelectDisk(index));
        EXPECT_EQ(image.GetMediaType(), -1);
        EXPECT_STREQ(image.GetDiskName(), "");
    }
}

TEST(D88ImageTest, SelectDiskFailsWhenTheFileHasShrunk) {
    TempDir dir;
    D88Image image;
    Disk first = Standard2D();
    first.name = "A";
    const std::string path = WriteImage(dir, BuildImage({first, NamedDisk("B", 6)}));
    ASSERT_TRUE(image.Open(path.c_str()));
    ASSERT_EQ(image.GetDiskCount(), 2);
    ASSERT_TRUE(image.SelectDisk(0));
    // The file now ends 100 bytes into where the second header starts. Opening counted two disks,
    // but SelectDisk reads the header from the file again, so it must now fail for disk 1 and
    // still succeed for disk 0.
    std::filesystem::resize_file(path, BuildDisk(first).size() + 100);

    EXPECT_FALSE(image.SelectDisk(1));
    EXPECT_EQ(image.GetMediaType(), -1);
    EXPECT_STREQ(image.GetDiskName(), "");
    EXPECT_TRUE(image.SelectDisk(0));
    EXPECT_STREQ(image.GetDiskName(), "A");
}

// The name field is kDiskNameSize bytes long. A name ends at its first zero byte, or at the end of
// the field when no zero appears. High bytes pass through unchanged.
TEST(D88ImageTest, NameStopsAtFirstZeroOrAfterSixteenBytes) {
    const struct {
        const char* what;
        std::string field;
        std::string name;
    } cases[] = {
        {"sixteen non-zero bytes", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP"},
        {"zero at offset 5", std::string("ABCDE\0GHIJKLMNOP", 16), "ABCDE"},
        {"empty", "", ""},
        {"high bytes", "\xC3\xFF\x80", "\xC3\xFF\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = BuildDisk(NamedDisk(c.field));
        // What follows the name field must not leak into the name.
        bytes[kDiskNameSize] = 'X';
        TempDir dir;
        D88Image image;
        ASSERT_TRUE(image.Open(WriteImage(dir, bytes).c_str()));
        ASSERT_TRUE(image.SelectDisk(0));
        EXPECT_EQ(std::string(image.GetDiskName()), c.name);
    }
}

TEST(D88ImageTest, MediaTypeIsAnUnsignedByte) {
    TempDir dir;
    D88Image image;
    // The byte 0xFF must come back as 255, not -1. A value of -1 is what GetMediaType reports when
    // no disk is selected.
    ASSERT_TRUE(image.Open(WriteImage(dir, BuildDisk(NamedDisk("A", 0xFF))).c_str()));
    ASSERT_TRUE(image.SelectDisk(0));
    EXPECT_EQ(image.GetMediaType(), 255);
}

TEST(D88ImageTest, CloseResetsCountAndMediaType) {
    D88Image never;
    // Open(nullptr) acts as a close. It returns true even on a reader that never opened a file.
    EXPECT_TRUE(never.Open(nullptr));
    EXPECT_EQ(never.GetDiskCount(), 0);
    EXPECT_EQ(never.GetMediaType(), -1);

    TempDir dir;
    D88Image image;
    ASSERT_TRUE(image.Open(WriteImage(dir, Disks(3)).c_str()));
    ASSERT_TRUE(image.SelectDisk(0));
    // Closing drops the count and the selection together, so the disk that was selected before is
    // gone.
    EXPECT_TRUE(image.Open(nullptr));
    EXPECT_EQ(image.GetDiskCount(), 0);
    EXPECT_EQ(image.GetMediaType(), -1);
    EXPECT_FALSE(image.SelectDisk(0));
}

TEST(D88ImageTest, SelectDiskWithoutAFileFails) {
    TempDir dir;
    D88Image image;
    EXPECT_FALSE(image.SelectDisk(0));
    ASSERT_TRUE(
        image.Open(WriteImage(dir, BuildImage({NamedDisk("A", 5), NamedDisk("B", 6)})).c_str()));
    ASSERT_TRUE(image.SelectDisk(1));
    ASSERT_TRUE(image.Open(nullptr));
    EXPECT_FALSE(image.SelectDisk(0));
    EXPECT_FALSE(image.SelectDisk(1));
    EXPECT_EQ(image.GetDiskCount(), 0);
}

// Each case opens image a, selects its disk, and then does one kind of Open. After every kind of
// Open, the selection must be gone and the reads must fail. Disk b's track 0 is filled with 0xBB,
// so a read that still used a's track table would find those bytes instead.
TEST(D88ImageTest, EveryOpenClearsTheSelection) {
    // Disk A's track 0 lies where disk B holds other bytes; a read through
    // A's table would find them.
    Disk a = NamedDisk("A", 0x10);
    a.tracks[0] = StandardTrack(0);
    Disk b = NamedDisk("B", 0x20);
    b.tracks[1] = StandardTrack(1);
    b.tracks[0] = StandardTrack(0);
    for (Sector& sector : b.tracks[0]) {
        sector.data = Bytes(256, 0xBB);
    }
    TempDir dir;
    const std::string first = dir.File("a.d88");
    const std::string second = dir.File("b.d88");
    WriteFile(first, BuildDisk(a));
    WriteFile(second, BuildDisk(b));

    const struct {
        const char* what;
        std::function<bool(D88Image&)> open;
        bool opened;
    } cases[] = {
        {"a second image", [&](D88Image& image) { return image.Open(second.c_str()); }, true},
        {"a close", [](D88Image& image) { return image.Open(nullptr); }, true},
        {"a failed open", [&](D88Image& image) { return image.Open(dir.File("none").c_str()); },
         false},
        {"a directory", [&](D88Image& image) { return image.Open(dir.Path().c_str()); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        D88Image image;
        ASSERT_TRUE(image.Open(first.c_str()));
        ASSERT_TRUE(image.SelectDisk(0));
        ASSERT_EQ(c.open(image), c.opened);

        // The checks below hold whether the Open succeeded or failed.
        EXPECT_EQ(image.GetMediaType(), -1);
        EXPECT_STREQ(image.GetDiskName(), "");
        GuardedBuffer buffer(4096);
        EXPECT_EQ(image.ReadSector(0, 0, 0, 1, 1, buffer.Data(), 256), 0);
        EXPECT_EQ(image.ReadSectors(0, 0, 0, 1, 1, buffer.Data(), buffer.Size()), 0);
        EXPECT_EQ(image.ReadSectorIds(0, buffer.Data(), 64), 0);
        // All three reads must return 0 and leave the whole guarded buffer unwritten.
        EXPECT_TRUE(buffer.UntouchedFrom(0));
        // After a close, Open reported success but no file is open, so SelectDisk(0) fails here
        // and this block is skipped. Only the case that opened b reads back b's 0xBB data.
        if (c.opened && image.SelectDisk(0)) {
            EXPECT_STREQ(image.GetDiskName(), "B");
            EXPECT_EQ(image.ReadSector(0, 0, 0, 1, 1, buffer.Data(), 256), 256);
            EXPECT_EQ(buffer[0], 0xBB);
        }
    }
}

TEST(D88ImageTest, OpenRefusesADirectoryAndADevice) {
    TempDir dir;
    D88Image image;
    // This is the lowest descriptor number free before any Open. Comparing it afterwards shows
    // whether a refused file was left open.
    const int closed = LowestFreeDescriptor();
    errno = 0;
    EXPECT_FALSE(image.Open(dir.Path().c_str()));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(image.GetDiskCount(), 0);
    EXPECT_FALSE(image.SelectDisk(0));
    // Refused, the folder is not left open.
    EXPECT_EQ(LowestFreeDescriptor(), closed);

    // A device reads like an empty file, or an endless one: no saved image.
#ifdef _WIN32
    const char* const devices[] = {"NUL"};
#else
    const char* const devices[] = {"/dev/null", "/dev/zero"};
#endif
    // Each device is refused with ESPIPE, counts no disks, and leaves no descriptor behind.
    for (const char* device : devices) {
        SCOPED_TRACE(device);
        errno = 0;
        EXPECT_FALSE(image.Open(device));
        EXPECT_EQ(errno, ESPIPE);
        EXPECT_EQ(image.GetDiskCount(), 0);
        EXPECT_EQ(LowestFreeDescriptor(), closed);
    }
}

TEST(D88ImageTest, OpenAgainClosesTheEarlierFile) {
    TempDir dir;
    const std::string three = dir.File("three.d88");
    const std::string one = dir.File("one.d88");
    WriteFile(three, Disks(3));
    WriteFile(one, Disks(1));
    D88Image image;
    const int closed = LowestFreeDescriptor();
    ASSERT_TRUE(image.Open(three.c_str()));
    const int open = LowestFreeDescriptor();
    ASSERT_GT(open, closed);
    // Fifty reopens that alternate between the two files must still hold just the one descriptor
    // taken by the first Open. Each Open closes the file opened before it.
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(image.Open(i % 2 == 0 ? one.c_str() : three.c_str()));
    }
    EXPECT_EQ(LowestFreeDescriptor(), open);
    ASSERT_TRUE(image.Open(one.c_str()));
    EXPECT_EQ(image.GetDiskCount(), 1);

    // A failed Open still lets the earlier file go.
    EXPECT_FALSE(image.Open(dir.File("missing.d88").c_str()));
    EXPECT_EQ(LowestFreeDescriptor(), closed);
    EXPECT_EQ(image.GetDiskCount(), 0);
    EXPECT_FALSE(image.SelectDisk(0));
}

// The reader keeps what it read of a file; none of it may answer for the next.
TEST(D88ImageTest, OpenAgainReadsOnlyTheNewFile) {
    TempDir dir;
    Disk first = Standard2D();
    first.name = "FIRST";
    const std::string one = dir.File("one.d88");
    const std::string two = dir.File("two.d88");
    WriteFile(one, BuildImage({first}));
    WriteFile(two, BuildImage({NamedDisk("SECOND"), NamedDisk("THIRD")}));
    D88Image image;
    ASSERT_TRUE(image.Open(one.c_str()));
    ASSERT_TRUE(image.SelectDisk(0));
    std::uint8_t sector[256];
    ASSERT_EQ(image.ReadSector(0, 0, 0, 1, 1, sector, 256), 256);

    ASSERT_TRUE(image.Open(two.c_str()));
    ASSERT_EQ(image.GetDiskCount(), 2);
    ASSERT_TRUE(image.SelectDisk(0));
    EXPECT_STREQ(image.GetDiskName(), "SECOND");
    // The disk named SECOND has no tracks, so the read must return 0. A sector kept from one.d88
    // would have come back as 256 bytes.
    EXPECT_EQ(image.ReadSector(0, 0, 0, 1, 1, sector, 256), 0);
    ASSERT_TRUE(image.SelectDisk(1));
    EXPECT_STREQ(image.GetDiskName(), "THIRD");
}

TEST(D88ImageTest, DestroyedOpenClosesItsFile) {
    TempDir dir;
    WriteFile(dir.File("one.d88"), Disks(1));
    // Leaving the inner scope destroys the reader while its file is still open. The free
    // descriptor must come back without an explicit close.
    const int closed = LowestFreeDescriptor();
    {
        D88Image image;
        ASSERT_TRUE(image.Open(dir.File("one.d88").c_str()));
        ASSERT_GT(LowestFreeDescriptor(), closed);
    }
    EXPECT_EQ(LowestFreeDescriptor(), closed);
}

TEST(D88ImageTest, NeverWritesTheImage) {
    TempDir dir;
    const std::string path = WriteImage(dir, BuildImage({Standard2D(), Standard2D(true)}));
    const Bytes before = ReadFile(path);
    // The image is made readable only by its owner, so Open must manage with read access alone.
    // Afterwards the bytes are compared, to show that the reads changed nothing in the file.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    D88Image image;
    ASSERT_TRUE(image.Open(path.c_str()));
    ASSERT_TRUE(image.SelectDisk(1));
    std::uint8_t buffer[4096];
    EXPECT_EQ(image.ReadSectors(0, 0, 0, 1, 1, buffer, sizeof buffer), 4096);
    EXPECT_EQ(ReadFile(path), before);
}

}  // namespace
}  // namespace d88test
