// d88put: writes a copy of a D88 image in which the sectors that d88cut
// reads an item from hold the bytes of that item's file in this folder.
#include "put/run_d88put.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "console/console.h"
#include "plan/item.h"
#include "plan/plan.h"
#include "plan/said.h"
#include "system/replace_file.h"
#include "system/system.h"

namespace d88put {

namespace {

using d88words::Line;
using d88words::Word;

constexpr d88console::Program kD88Put = {
    "d88put",
    "[--disk N] [-C DIR] IMAGE NEW",
    Word::kHelpPut,
    d88console::kOptionDisk | d88console::kOptionDirectory,
    Word::kHelpDiskPut,
    Word::kHelpDirectoryPut,
    2,
    2,
    false,
    false,
};

// Room for one item as d88cut reads it, and the copy's buffer.
std::uint8_t g_scratch[d88plan::kCutBufferSize];

// Blocks from malloc: like d88cut, d88put then needs nothing of the C++
// runtime, which is not loaded at start-up.
struct Free {
    void operator()(void* block) const { std::free(block); }
};
template <typename Entry>
using Block = std::unique_ptr<Entry[], Free>;

template <typename Entry>
Block<Entry> Allocate(std::size_t entries) {
    return Block<Entry>(
        static_cast<Entry*>(std::malloc(sizeof(Entry) * (entries > 0 ? entries : 1))));
}

// An item whose file stands in the folder: the file's bytes and the
// sectors d88cut reads the item from.
struct ItemFile {
    d88plan::PlanItem item = {};
    Block<std::uint8_t> bytes;
    // The file holds what d88cut cuts from the image: nothing to put.
    bool unchanged = false;
    Block<d88image::SectorAddress> sectors;
    std::int32_t sectorCount = 0;
};

// Where some of an item's bytes go in the new image.
struct Patch {
    std::int64_t at;
    const std::uint8_t* bytes;
    std::int64_t size;
    // The sector the bytes go into, and its record's header.
    const char* name;
    d88image::SectorAddress sector;
    d88image::SectorHeader header;
};

// Where a record that d88cut reads lies in the image, header and data.
struct Record {
    std::int64_t at;
    std::int64_t end;
    const char* name;
    d88image::SectorAddress sector;
};

// What one run carries: the user's language, the paths as they are quoted
// in its lines, the disk the items go into and the folder of their files,
// the reader of the image and its standard output.
struct PutRun {
    PutRun(const char* image, const char* newImage, d88words::Language in, std::int32_t into,
           const char* from)
        : language(in),
          imagePath(image),
          imageWord(image),
          newWord(newImage),
          output("d88put", in),
          disk(into),
          folder(from) {}
    d88words::Language language;
    const char* imagePath;
    d88console::ShellWord imageWord;
    d88console::ShellWord newWord;
    d88console::Output output;
    std::int32_t disk;
    // -C's folder; null for the current one.
    const char* folder;
    d88image::D88Image reader;
    const d88plan::Plan plan = d88plan::MakePlan();
    ItemFile files[d88plan::kPlanSize];
    std::int32_t fileCount = 0;
};

int Refuse(const Line& line) {
    std::fflush(stdout);
    d88console::WriteLine(stderr, line);
    return 1;
}

int RefuseWithReason(const PutRun& run, Word word, const char* name, int error) {
    Line said;
    return Refuse(said.Say(run.language, word,
                           {{"name", name},
                            {"new", run.newWord.Text()},
                            {"reason", d88console::ErrorText(error, run.language)}}));
}

// The file's first `size` bytes, or null with errno.
Block<std::uint8_t> ReadExactly(const char* path, std::int32_t size) {
    Block<std::uint8_t> bytes = Allocate<std::uint8_t>(static_cast<std::size_t>(size));
    if (bytes == nullptr) {
        errno = ENOMEM;
        return nullptr;
    }
    std::FILE* file = d88system::OpenToRead(path);
    if (file == nullptr) {
        return nullptr;
    }
    const std::size_t wanted = static_cast<std::size_t>(size);
    const bool read = std::fread(bytes.get(), 1, wanted, file) == wanted;
    const int error = errno;
    std::fclose(file);
    if (!read) {
        errno = error != 0 ? error : EIO;
        return nullptr;
    }
    return bytes;
}

// The item that a file's name nearly names: the name in another case, with
// an extension, or with the " (2)" a browser gives a second download; null
// for an item's own name and for any other.
const char* NearItemName(const d88plan::Plan& plan, const char* name) {
    char stem[64];
    const std::size_t length = std::strlen(name);
    if (length >= sizeof stem) {
        return nullptr;
    }
    std::memcpy(stem, name, length + 1);
    char* dot = std::strrchr(stem, '.');
    if (dot != nullptr && dot != stem) {
        *dot = '\0';
    }
    char* open = std::strrchr(stem, '(');
    const std::size_t size = std::strlen(stem);
    if (open != nullptr && open > stem && open[-1] == ' ' && size > 0 && stem[size - 1] == ')' &&
        open + 2 < stem + size &&
        std::strspn(open + 1, "0123456789") ==
            static_cast<std::size_t>(stem + size - 1 - open - 1)) {
        open[-1] = '\0';
    }
    for (std::int32_t i = 0; i < plan.count; ++i) {
        const char* item = plan.items[i].name;
        bool same = std::strlen(item) == std::strlen(stem);
        for (std::size_t k = 0; same && item[k] != '\0'; ++k) {
            same = std::toupper(static_cast<unsigned char>(stem[k])) == item[k];
        }
        if (same && std::strcmp(name, item) != 0) {
            return item;
        }
    }
    return nullptr;
}

// The folder's files that are nearly an item's name, in name order.
struct NearNames {
    const d88plan::Plan* plan;
    char names[64][64];
    int count;
};

void CollectNearName(void* context, const char* name) {
    NearNames& near = *static_cast<NearNames*>(context);
    if (near.count < 64 && NearItemName(*near.plan, name) != nullptr) {
        std::memcpy(near.names[near.count++], name, std::strlen(name) + 1);
    }
}

// One line on standard error for each file whose name is nearly an item's,
// which d88put does not read: a person may have meant it.
void SayNearNames(const PutRun& run) {
    NearNames near = {&run.plan, {}, 0};
    if (!d88system::ListFolder(run.folder, CollectNearName, &near)) {
        return;
    }
    std::qsort(near.names, static_cast<std::size_t>(near.count), sizeof near.names[0],
               [](const void* a, const void* b) {
                   return std::strcmp(static_cast<const char*>(a), static_cast<const char*>(b));
               });
    for (int i = 0; i < near.count; ++i) {
        const d88console::ShellWord file(near.names[i]);
        Line line;
        d88console::WriteLine(stderr, line.Say(run.language, Word::kPutNearName,
                                               {{"file", file.Text()},
                                                {"name", NearItemName(run.plan, near.names[i])}}));
    }
}

// Takes the item's file when one stands in the folder: 0 when there is none
// or it was taken, else the status of a refusal, which is said.
int TakeItemFile(PutRun& run, const d88plan::PlanItem& item) {
    char path[4096];
    if (!d88system::InFolder(run.folder, item.name, path, sizeof path)) {
        return RefuseWithReason(run, Word::kPutCannotRead, item.name, ENAMETOOLONG);
    }
    const d88system::FileStatus status = d88system::StatusOf(path);
    if (!status.exists) {
        return 0;
    }
    Line said;
    if (!status.regular) {
        return Refuse(said.Say(run.language, Word::kPutNotAFile, {{"name", item.name}}));
    }
    if (status.size != item.length) {
        return Refuse(said.Say(run.language, Word::kPutWrongSize,
                               {{"name", item.name},
                                {"size", Line().SayBytes(run.language, status.size).Text()},
                                {"length", Line().SayBytes(run.language, item.length).Text()}}));
    }
    ItemFile& file = run.files[run.fileCount];
    file.item = item;
    file.bytes = ReadExactly(path, item.length);
    if (file.bytes == nullptr) {
        return RefuseWithReason(run, Word::kPutCannotRead, item.name, errno);
    }
    // A file that holds what d88cut cuts, a cut-short item's zeros
    // included, is left alone: a cut and a put with nothing edited give the
    // image back, whatever it holds.
    const d88plan::ItemOutcome outcome =
        d88plan::ReadItem(run.reader, item, g_scratch, d88plan::kCutBufferSize);
    file.unchanged = outcome.result != d88plan::ItemResult::kSkipped &&
                     std::memcmp(g_scratch + item.skip, file.bytes.get(),
                                 static_cast<std::size_t>(item.length)) == 0;
    if (file.unchanged) {
        ++run.fileCount;
        return 0;
    }
    // The item goes back only where d88cut reads it whole.
    if (!d88plan::CanPut(outcome)) {
        Line reason;
        d88plan::SayUnreadReason(reason, run.language, outcome, run.disk);
        Refuse(said.Say(
            run.language, Word::kPutCannotHold,
            {{"image", run.imageWord.Text()}, {"name", item.name}, {"reason", reason.Text()}}));
        Line next;
        return Refuse(next.Say(run.language, Word::kPutMoveAside, {{"name", item.name}}));
    }
    file.sectorCount = d88plan::ItemSectors(item, 0, nullptr, 0);
    file.sectors = Allocate<d88image::SectorAddress>(static_cast<std::size_t>(file.sectorCount));
    if (file.sectors == nullptr) {
        return RefuseWithReason(run, Word::kPutCannotRead, item.name, ENOMEM);
    }
    d88plan::ItemSectors(item, 0, file.sectors.get(), file.sectorCount);
    ++run.fileCount;
    return 0;
}

// Names on standard error a sector that carries a mark: it takes the
// item's bytes and keeps its mark.
void SayMarked(const PutRun& run, const char* name, const d88image::SectorAddress& sector,
               const d88image::SectorHeader& header) {
    Line address;
    d88plan::SayAddress(address, run.language, sector, true);
    Line mark;
    if (header.status != 0) {
        d88plan::SayStatus(mark, run.language, header.status);
    } else {
        mark.Say(run.language, Word::kMarkDeleted);
    }
    Line line;
    d88console::WriteLine(
        stderr, line.Say(run.language, Word::kPutMarked,
                         {{"name", name}, {"sector", address.Text()}, {"mark", mark.Text()}}));
}

// A patch for each of the item's sectors: the part of its bytes that the
// sector's record holds, at the offset of the record's data.
void AddPatches(PutRun& run, const ItemFile& file, Patch* patches, std::size_t& count) {
    const d88plan::PlanItem& item = file.item;
    const std::int64_t chunk = d88image::SectorLength(item.n);
    for (std::int32_t k = 0; k < file.sectorCount; ++k) {
        const d88image::SectorAddress& sector = file.sectors[static_cast<std::size_t>(k)];
        // The item read whole a moment ago, so every sector is there.
        std::int64_t offset = 0;
        d88image::SectorHeader header = {};
        run.reader.FindSector(sector, &offset, &header);
        const std::int64_t from = k * chunk - item.skip;
        const std::int64_t first = std::max<std::int64_t>(from, 0);
        const std::int64_t last = std::min<std::int64_t>(from + chunk, item.length);
        if (last > first) {
            patches[count++] = {offset + (first - from),
                                file.bytes.get() + first,
                                last - first,
                                item.name,
                                sector,
                                header};
        }
    }
}

// Every record that the plan's items read, as d88cut finds them; `count`
// says how many.
Block<Record> RecordsOfThePlan(PutRun& run, std::size_t& count) {
    const d88plan::Plan& plan = run.plan;
    std::size_t total = 0;
    for (std::int32_t i = 0; i < plan.count; ++i) {
        total += static_cast<std::size_t>(d88plan::ItemSectors(plan.items[i], 0, nullptr, 0));
    }
    Block<Record> records = Allocate<Record>(total);
    // Each item's sectors listed at once: a sector at a time would step
    // from the first one again for each.
    const Block<d88image::SectorAddress> sectors = Allocate<d88image::SectorAddress>(total);
    if (sectors == nullptr) {
        return Block<Record>();
    }
    count = 0;
    for (std::int32_t i = 0; i < plan.count && records != nullptr; ++i) {
        const d88plan::PlanItem& item = plan.items[i];
        const std::int32_t listed = d88plan::ItemSectors(item, 0, nullptr, 0);
        d88plan::ItemSectors(item, 0, sectors.get(), listed);
        for (std::int32_t k = 0; k < listed && count < total; ++k) {
            const d88image::SectorAddress& sector = sectors[static_cast<std::size_t>(k)];
            std::int64_t offset = 0;
            d88image::SectorHeader header = {};
            if (run.reader.FindSector(sector, &offset, &header)) {
                records[count++] = {offset - d88image::kSectorHeaderSize, offset + header.dataSize,
                                    item.name, sector};
            }
        }
    }
    return records;
}

// Refuses a patch whose bytes fall in another record that d88cut reads, its
// header or its data: NEW would then change what d88cut reads of that one.
int RefuseOverlap(PutRun& run, const Patch* patches, std::size_t count) {
    std::size_t recordCount = 0;
    const Block<Record> records = RecordsOfThePlan(run, recordCount);
    if (records == nullptr) {
        return RefuseWithReason(run, Word::kPutCannotWrite, run.imageWord.Text(), ENOMEM);
    }
    for (std::size_t i = 0; i < count; ++i) {
        const Patch& patch = patches[i];
        for (std::size_t k = 0; k < recordCount; ++k) {
            const Record& record = records[k];
            const bool itself = std::strcmp(record.name, patch.name) == 0 &&
                                record.sector.track == patch.sector.track &&
                                record.sector.r == patch.sector.r;
            if (!itself && patch.at < record.end && record.at < patch.at + patch.size) {
                Line sector;
                d88plan::SayAddress(sector, run.language, patch.sector, true);
                Line other;
                d88plan::SayAddress(other, run.language, record.sector, true);
                Line said;
                return Refuse(said.Say(run.language, Word::kPutOverlap,
                                       {{"name", patch.name},
                                        {"sector", sector.Text()},
                                        {"other", record.name},
                                        {"otherSector", other.Text()},
                                        {"image", run.imageWord.Text()}}));
            }
        }
    }
    return 0;
}

// The patches, in file order, for the writer of NEW.
struct Patches {
    const Patch* patches;
    std::size_t count;
};

// Writes each patch into the copy of the image, where it goes.
bool PatchInPlace(std::FILE* to, void* context) {
    const Patches& them = *static_cast<const Patches*>(context);
    for (std::size_t i = 0; i < them.count; ++i) {
        const Patch& patch = them.patches[i];
        const std::size_t size = static_cast<std::size_t>(patch.size);
        if (!d88system::Seek(to, patch.at) || std::fwrite(patch.bytes, 1, size, to) != size) {
            return false;
        }
    }
    return true;
}

// Writes NEW: every sector of the items taken holds the item's bytes.
int WriteNew(PutRun& run, const char* newPath) {
    std::size_t total = 0;
    for (std::int32_t i = 0; i < run.fileCount; ++i) {
        total += static_cast<std::size_t>(run.files[i].sectorCount);
    }
    Block<Patch> patches = Allocate<Patch>(total);
    if (patches == nullptr) {
        return RefuseWithReason(run, Word::kPutCannotWrite, run.imageWord.Text(), ENOMEM);
    }
    std::size_t count = 0;
    for (std::int32_t i = 0; i < run.fileCount; ++i) {
        if (!run.files[i].unchanged) {
            AddPatches(run, run.files[i], patches.get(), count);
        }
    }
    const int overlap = RefuseOverlap(run, patches.get(), count);
    if (overlap != 0) {
        return overlap;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const Patch& patch = patches[i];
        if (patch.header.status != 0 || patch.header.deleted != 0) {
            SayMarked(run, patch.name, patch.sector, patch.header);
        }
    }
    std::sort(patches.get(), patches.get() + count,
              [](const Patch& a, const Patch& b) { return a.at < b.at; });
    // NEW starts as the system's own copy of the image, which a file system
    // may make by sharing its blocks; only the items' sectors are written.
    Patches them = {patches.get(), count};
    const int error =
        d88system::ReplaceFileByCopy(newPath, "d88put", run.imagePath, PatchInPlace, &them);
    if (error != 0) {
        return RefuseWithReason(run, Word::kPutCannotWrite, run.imageWord.Text(), error);
    }
    return 0;
}

// Everything after the image is open: the checks, then NEW.
int PutTheItems(PutRun& run, const char* imagePath, const char* newPath) {
    Line said;
    // The image must stay as it is, whatever path names it.
    if (d88system::IsSameFile(newPath, imagePath)) {
        return Refuse(said.Say(run.language, Word::kPutSameFile, {{"new", run.newWord.Text()}}));
    }
    const d88system::FileStatus status = d88system::StatusOf(newPath);
    if (status.directory) {
        return Refuse(said.Say(run.language, Word::kPutNewIsFolder, {{"new", run.newWord.Text()}}));
    }
    // Replacing a device such as /dev/null would put a file in its place.
    if (status.exists && !status.regular) {
        return Refuse(said.Say(run.language, Word::kPutNewIsDevice, {{"new", run.newWord.Text()}}));
    }
    d88plan::SelectPlanDisk(run.reader, run.disk);
    SayNearNames(run);
    for (std::int32_t i = 0; i < run.plan.count; ++i) {
        const int refused = TakeItemFile(run, run.plan.items[i]);
        if (refused != 0) {
            return refused;
        }
    }
    if (run.fileCount == 0) {
        return Refuse(said.Say(run.language, Word::kPutNoItemFile));
    }
    const int written = WriteNew(run, newPath);
    if (written != 0) {
        return written;
    }
    // Said once NEW holds them: a refusal prints none.
    for (std::int32_t i = 0; i < run.fileCount; ++i) {
        const ItemFile& file = run.files[i];
        std::printf("%s ... %s\n", file.unchanged ? "unchanged" : "putting", file.item.name);
    }
    return run.output.Finish() ? 0 : 1;
}

int PutFromCommandLine(const d88console::CommandLine& command, d88words::Language language, bool&) {
    // A reader of the output that goes away must not cost NEW.
    d88system::KeepGoingWhenTheReaderGoes();
    PutRun run(command.path, command.second, language, static_cast<std::int32_t>(command.disk),
               command.directory);
    if (!run.reader.Open(command.path)) {
        d88console::ReportOpenFailure("d88put", command.path, errno, language);
        return 1;
    }
    if (!d88console::CheckDiskAndFolder(command, "d88put", command.path, run.reader.GetDiskCount(),
                                        language)) {
        return 1;
    }
    return PutTheItems(run, command.path, command.second);
}

}  // namespace

int RunD88Put(int argc, char* argv[]) {
    return d88console::RunProgram(argc, argv, kD88Put, PutFromCommandLine);
}

}  // namespace d88put
