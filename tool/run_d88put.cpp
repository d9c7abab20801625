// d88put: writes a copy of a D88 image in which the sectors that d88cut
// reads an item from hold the bytes of that item's file in this folder.
#include "tool/run_d88put.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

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

// One item whose file stands in the folder: its bytes and its sectors.
struct Found {
    d88plan::PlanItem item = {};
    std::vector<std::uint8_t> bytes;
    std::vector<d88image::SectorAddress> sectors;
};

int Refuse(const Line& line) {
    std::fflush(stdout);
    d88console::WriteLine(stderr, line);
    return 1;
}

// The whole file, or false with errno.
bool ReadWhole(const char* path, std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return false;
    }
    constexpr std::size_t kChunk = 65536;
    std::size_t size = 0;
    for (std::size_t got = kChunk; got == kChunk; size += got) {
        bytes.resize(size + kChunk);
        got = std::fread(bytes.data() + size, 1, kChunk, file);
    }
    bytes.resize(size);
    const bool read = std::ferror(file) == 0;
    const int error = errno;
    std::fclose(file);
    errno = read ? 0 : (error != 0 ? error : EIO);
    return read;
}

// "track T C c H h R r", and with `withN` " N n" after it.
void SayAddress(Line& line, d88words::Language language, const d88image::SectorAddress& at,
                bool withN) {
    line.Say(language, Word::kReportAddress,
             {{"track", at.track}, {"c", at.c}, {"h", at.h}, {"r", at.r}});
    if (withN) {
        char digits[24];
        line.Add(" N ").Add(digits, d88words::FormatNumber(at.n, digits));
    }
}

// Why the item cannot go back, in the words d88info gives the reason.
int RefuseToHold(d88words::Language language, const char* image, const char* name,
                 const d88plan::ItemOutcome& outcome) {
    const d88image::SectorAddress& at = outcome.unread;
    Line sector;
    SayAddress(sector, language, at, true);
    Line address;
    SayAddress(address, language, at, false);
    Line reason;
    reason.Say(language, d88plan::WordOf(outcome.reason),
               {{"sector", sector.Text()},
                {"address", address.Text()},
                {"track", at.track},
                {"r", at.r},
                {"n", at.n},
                {"foundN", outcome.foundN},
                {"bytes", outcome.foundBytes},
                {"held", outcome.held},
                {"needed", outcome.needed}});
    Line said;
    return Refuse(said.Say(language, Word::kPutCannotHold,
                           {{"image", image}, {"name", name}, {"reason", reason.Text()}}));
}

// Copies the item's bytes into each of its sectors' records in `image`,
// naming on standard error each sector that carries a mark.
void PutItem(d88image::D88Image& reader, const Found& one, d88words::Language language,
             std::vector<std::uint8_t>& image) {
    const std::int64_t chunk = std::int64_t{128} << one.item.n;
    for (std::size_t k = 0; k < one.sectors.size(); ++k) {
        // The item read whole a moment ago, so every sector is there.
        std::int64_t offset = 0;
        d88image::SectorHeader header = {};
        reader.FindSector(one.sectors[k], &offset, &header);
        // The part of the item's bytes, from skip on, that this sector holds.
        const std::int64_t from = static_cast<std::int64_t>(k) * chunk - one.item.skip;
        const std::int64_t first = from < 0 ? 0 : from;
        const std::int64_t last = from + chunk < one.item.length ? from + chunk : one.item.length;
        const std::int64_t at = offset + (first - from);
        if (last > first && at >= 0 &&
            at + (last - first) <= static_cast<std::int64_t>(image.size())) {
            std::memcpy(image.data() + at, one.bytes.data() + first,
                        static_cast<std::size_t>(last - first));
        }
        if (header.status != 0 || header.deleted != 0) {
            Line sector;
            SayAddress(sector, language, one.sectors[k], true);
            Line mark;
            mark.Say(language, header.status != 0 ? d88plan::WordOfStatus(header.status)
                                                  : Word::kMarkDeleted);
            Line line;
            d88console::WriteLine(stderr, line.Say(language, Word::kPutMarked,
                                                   {{"name", one.item.name},
                                                    {"sector", sector.Text()},
                                                    {"mark", mark.Text()}}));
        }
    }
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
    std::vector<std::uint8_t> scratch(d88plan::kCutBufferSize);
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
        if (!ReadWhole(item.name, one.bytes)) {
            return Refuse(said.Say(
                language, Word::kPutCannotRead,
                {{"name", item.name}, {"reason", d88console::ErrorText(errno, language)}}));
        }
        if (one.bytes.size() != static_cast<std::size_t>(item.length)) {
            return Refuse(said.Say(language, Word::kPutWrongSize,
                                   {{"name", item.name},
                                    {"size", static_cast<long long>(one.bytes.size())},
                                    {"length", item.length}}));
        }
        // The item goes back only where d88cut reads it whole.
        const d88plan::ItemOutcome outcome =
            d88plan::ReadItem(reader, item, scratch.data(), d88plan::kCutBufferSize);
        if (!d88plan::CanPut(outcome)) {
            return RefuseToHold(language, imageWord.Text(), item.name, outcome);
        }
        one.sectors = d88plan::ItemSectorList(item);
        ++count;
    }
    if (count == 0) {
        return Refuse(said.Say(language, Word::kPutNoItemFile));
    }

    std::vector<std::uint8_t> image;
    if (!ReadWhole(imagePath, image)) {
        return Refuse(said.Say(
            language, Word::kPutCannotRead,
            {{"name", imageWord.Text()}, {"reason", d88console::ErrorText(errno, language)}}));
    }
    for (std::int32_t i = 0; i < count; ++i) {
        PutItem(reader, found[i], language, image);
    }
    const int error =
        d88console::ReplaceFile(newPath, "d88put", image.data(), image.size(), g_newFile);
    if (error != 0) {
        return Refuse(said.Say(
            language, Word::kPutCannotWrite,
            {{"new", newWord.Text()}, {"reason", d88console::ErrorText(error, language)}}));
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
