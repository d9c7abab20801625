// d88put: writes a copy of a D88 image in which the sectors that d88cut
// reads an item from hold the bytes of that item's file in this folder.
#include "tool/run_d88put.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "plan/item.h"
#include "plan/plan.h"
#include "plan/said.h"
#include "system/system.h"

namespace d88put {

namespace {

using d88words::Line;
using d88words::Word;

constexpr char kHelp[] =
    "Writes NEW, a copy of the D88 image IMAGE in which each sector that d88cut\n"
    "reads an item from holds the bytes of that item's file in the current folder\n"
    "(PROG, OP, MUS00 to MUS09; the others stay as IMAGE has them). IMAGE is only\n"
    "read; NEW is replaced only with a whole image.\n"
    "  --help     show this and exit\n"
    "  --version  show the version and exit\n"
    "  --         end the options: what follows are the files, whatever their names\n";

// The new image is held here while it is written.
std::FILE* g_newFile = nullptr;

// Room for reading one item at a time, as d88cut reads it; only the pages an
// item touches are ever used.
std::uint8_t g_scratch[d88plan::kCutBufferSize];

// Entries from malloc, freed with their holder. Like d88cut, d88put uses
// nothing of the C++ runtime, which is then not loaded at start-up.
template <typename Entry>
struct Block {
    Block() = default;
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    ~Block() { std::free(data); }
    bool Allocate(std::size_t entries) {
        std::free(data);
        data = static_cast<Entry*>(std::malloc(sizeof(Entry) * (entries > 0 ? entries : 1)));
        size = data != nullptr ? entries : 0;
        return data != nullptr;
    }
    Entry* data = nullptr;
    std::size_t size = 0;
};

// One item whose file stands in the folder: its bytes and its sectors.
struct Found {
    d88plan::PlanItem item = {};
    Block<std::uint8_t> bytes;
    Block<d88image::SectorAddress> sectors;
};

int Refuse(const Line& line) {
    std::fflush(stdout);
    d88console::WriteLine(stderr, line);
    return 1;
}

// The file's first `size` bytes, or false with errno.
bool ReadExactly(const char* path, std::int64_t size, Block<std::uint8_t>& bytes) {
    if (size < 0 || static_cast<std::uint64_t>(size) > SIZE_MAX ||
        !bytes.Allocate(static_cast<std::size_t>(size))) {
        errno = size < 0 ? EIO : ENOMEM;
        return false;
    }
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return false;
    }
    const bool read = std::fread(bytes.data, 1, bytes.size, file) == bytes.size;
    const int error = errno;
    std::fclose(file);
    errno = read ? 0 : (error != 0 ? error : EIO);
    return read;
}

// Why the item cannot go back, in the words d88info gives the reason.
int RefuseToHold(d88words::Language language, const char* image, const char* name,
                 const d88plan::ItemOutcome& outcome) {
    Line reason;
    d88plan::SayUnreadReason(reason, language, outcome);
    Line said;
    return Refuse(said.Say(language, Word::kPutCannotHold,
                           {{"image", image}, {"name", name}, {"reason", reason.Text()}}));
}

// Where bytes of an item go in the new image.
struct Patch {
    std::int64_t at;
    const std::uint8_t* bytes;
    std::int64_t size;
};

// Adds a patch for each of the item's sectors, the part of its bytes that
// the sector's record holds, and names on standard error each sector that
// carries a mark.
void AddPatches(d88image::D88Image& reader, const Found& one, d88words::Language language,
                Block<Patch>& patches, std::size_t& count) {
    const std::int64_t chunk = std::int64_t{128} << one.item.n;
    for (std::size_t k = 0; k < one.sectors.size && count < patches.size; ++k) {
        const d88image::SectorAddress& sector = one.sectors.data[k];
        // The item read whole a moment ago, so every sector is there.
        std::int64_t offset = 0;
        d88image::SectorHeader header = {};
        reader.FindSector(sector, &offset, &header);
        const std::int64_t from = static_cast<std::int64_t>(k) * chunk - one.item.skip;
        const std::int64_t first = from < 0 ? 0 : from;
        const std::int64_t last = from + chunk < one.item.length ? from + chunk : one.item.length;
        if (last > first) {
            patches.data[count++] = {offset + (first - from), one.bytes.data + first, last - first};
        }
        if (header.status != 0 || header.deleted != 0) {
            Line address;
            d88plan::SayAddress(address, language, sector, true);
            Line mark;
            mark.Say(language, header.status != 0 ? d88plan::WordOfStatus(header.status)
                                                  : Word::kMarkDeleted);
            Line line;
            d88console::WriteLine(stderr, line.Say(language, Word::kPutMarked,
                                                   {{"name", one.item.name},
                                                    {"sector", address.Text()},
                                                    {"mark", mark.Text()}}));
        }
    }
}

// What the copy needs: the image, the patches in file order, and whether
// the image could not be read.
struct Copy {
    const char* image;
    const Patch* patches;
    std::size_t count;
    bool readFailed;
};

// Copies the image to `to` a buffer at a time, each patch applied on the
// way: one read of the image and one write, with no copy of it in memory.
bool CopyPatched(std::FILE* to, void* context) {
    Copy& copy = *static_cast<Copy*>(context);
    std::FILE* from = std::fopen(copy.image, "rb");
    if (from == nullptr) {
        copy.readFailed = true;
        return false;
    }
    std::int64_t position = 0;
    std::size_t next = 0;
    bool written = true;
    for (;;) {
        const std::size_t got = std::fread(g_scratch, 1, sizeof g_scratch, from);
        if (got == 0) {
            break;
        }
        const std::int64_t end = position + static_cast<std::int64_t>(got);
        // Patches in file order: those that start in this buffer, and one
        // that began in the last.
        while (next > 0 && copy.patches[next - 1].at + copy.patches[next - 1].size > position) {
            --next;
        }
        for (std::size_t i = next; i < copy.count && copy.patches[i].at < end; ++i) {
            const Patch& patch = copy.patches[i];
            const std::int64_t first = patch.at > position ? patch.at : position;
            const std::int64_t last = patch.at + patch.size < end ? patch.at + patch.size : end;
            if (last > first) {
                std::memcpy(g_scratch + (first - position), patch.bytes + (first - patch.at),
                            static_cast<std::size_t>(last - first));
            }
            next = i + 1;
        }
        if (std::fwrite(g_scratch, 1, got, to) != got) {
            written = false;
            break;
        }
        position = end;
    }
    const bool read = std::ferror(from) == 0;
    const int error = errno;
    std::fclose(from);
    copy.readFailed = !read;
    errno = error;
    return written && read;
}

int Run(int argc, char* argv[]) {
    const d88console::CommandLine command =
        d88console::ReadCommandLine(argc, argv, "d88put", nullptr, 2);
    const int answered = d88console::AnswerInsteadOfRunning(command, "d88put", "IMAGE NEW", kHelp);
    if (answered >= 0) {
        return answered;
    }
    const d88words::Language language = d88console::UserLanguage();
    const char* imagePath = command.path;
    const char* newPath = command.second;
    d88image::D88Image reader;
    if (!reader.Open(imagePath)) {
        d88console::ReportOpenFailure("d88put", imagePath, errno, language);
        return 1;
    }
    const d88console::ShellWord imageWord(imagePath);
    const d88console::ShellWord newWord(newPath);
    Line said;
    // The image must stay as it is, whatever path names it.
    if (d88system::IsSameFile(newPath, imagePath)) {
        return Refuse(said.Say(language, Word::kPutSameFile, {{"new", newWord.Text()}}));
    }
    if (d88system::StatusOf(newPath).directory) {
        return Refuse(said.Say(language, Word::kPutNewIsFolder, {{"new", newWord.Text()}}));
    }

    reader.SelectDisk(0);
    reader.SetSectorRange(d88image::kFirstSector, d88image::kLastSector);
    const d88plan::Plan plan = d88plan::MakePlan();
    Found found[d88plan::kPlanSize];
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < plan.count; ++i) {
        const d88plan::PlanItem& item = plan.items[i];
        const d88system::FileStatus status = d88system::StatusOf(item.name);
        if (!status.exists) {
            continue;
        }
        Found& one = found[count];
        one.item = item;
        if (!status.regular) {
            return Refuse(said.Say(language, Word::kPutNotAFile, {{"name", item.name}}));
        }
        if (status.size != item.length) {
            return Refuse(
                said.Say(language, Word::kPutWrongSize,
                         {{"name", item.name}, {"size", status.size}, {"length", item.length}}));
        }
        if (!ReadExactly(item.name, item.length, one.bytes)) {
            return Refuse(said.Say(
                language, Word::kPutCannotRead,
                {{"name", item.name}, {"reason", d88console::ErrorText(errno, language)}}));
        }
        // The item goes back only where d88cut reads it whole.
        const d88plan::ItemOutcome outcome =
            d88plan::ReadItem(reader, item, g_scratch, d88plan::kCutBufferSize);
        if (!d88plan::CanPut(outcome)) {
            return RefuseToHold(language, imageWord.Text(), item.name, outcome);
        }
        const std::int32_t sectors = d88plan::ItemSectors(item, 0, nullptr, 0);
        if (!one.sectors.Allocate(static_cast<std::size_t>(sectors))) {
            return Refuse(said.Say(
                language, Word::kPutCannotRead,
                {{"name", item.name}, {"reason", d88console::ErrorText(ENOMEM, language)}}));
        }
        d88plan::ItemSectors(item, 0, one.sectors.data, sectors);
        ++count;
    }
    if (count == 0) {
        return Refuse(said.Say(language, Word::kPutNoItemFile));
    }

    std::size_t total = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        total += found[i].sectors.size;
    }
    Block<Patch> patches;
    std::size_t patchCount = 0;
    if (!patches.Allocate(total)) {
        return Refuse(said.Say(
            language, Word::kPutCannotWrite,
            {{"new", newWord.Text()}, {"reason", d88console::ErrorText(ENOMEM, language)}}));
    }
    for (std::int32_t i = 0; i < count; ++i) {
        AddPatches(reader, found[i], language, patches, patchCount);
    }
    // In file order; items seldom interleave, so this is near a straight pass.
    for (std::size_t i = 1; i < patchCount; ++i) {
        const Patch patch = patches.data[i];
        std::size_t k = i;
        for (; k > 0 && patches.data[k - 1].at > patch.at; --k) {
            patches.data[k] = patches.data[k - 1];
        }
        patches.data[k] = patch;
    }
    Copy copy = {imagePath, patches.data, patchCount, false};
    const int error = d88console::ReplaceFile(newPath, "d88put", CopyPatched, &copy, g_newFile);
    if (error != 0) {
        const Word word = copy.readFailed ? Word::kPutCannotRead : Word::kPutCannotWrite;
        return Refuse(said.Say(language, word,
                               {{"new", newWord.Text()},
                                {"name", imageWord.Text()},
                                {"reason", d88console::ErrorText(error, language)}}));
    }
    // Said once NEW holds them: a refusal prints none.
    for (std::int32_t i = 0; i < count; ++i) {
        std::printf("putting ... %s\n", found[i].item.name);
    }
    return d88console::FinishOutput("d88put") ? 0 : 1;
}

}  // namespace

int RunD88Put(int argc, char* argv[]) {
    const int status = Run(argc, argv);
    // On every way out, so that a window of its own stays until it is read.
    d88console::WaitIfConsoleOfItsOwn("d88put", false);
    return status;
}

}  // namespace d88put
