// d88put: writes a copy of a D88 image in which the sectors that d88cut
// reads an item from hold the bytes of that item's file in this folder.
#include "tool/run_d88put.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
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

// One item whose file stands in the folder: its bytes, and for each of its
// sectors where the image holds that sector's data.
struct Found {
    d88plan::PlanItem item = {};
    std::vector<std::uint8_t> bytes;
    std::vector<d88image::SectorAddress> sectors;
    std::vector<std::int64_t> offsets;
    std::vector<d88image::SectorHeader> headers;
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
    std::uint8_t chunk[65536];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    const bool read = std::ferror(file) == 0;
    const int error = errno;
    std::fclose(file);
    errno = read ? 0 : (error != 0 ? error : EIO);
    return read;
}

std::string SectorWords(d88words::Language language, const d88image::SectorAddress& at) {
    Line line;
    line.Say(language, Word::kReportAddress,
             {{"track", at.track}, {"c", at.c}, {"h", at.h}, {"r", at.r}});
    return std::string(line.Text()) + " N " + std::to_string(at.n);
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
    d88image::D88Image image;
    if (!image.Open(imagePath)) {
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

    image.SelectDisk(0);
    image.SetSectorRange(d88image::kFirstSector, d88image::kLastSector);
    const d88plan::Plan plan = d88plan::MakePlan();
    std::vector<Found> found;
    std::vector<std::uint8_t> scratch(d88plan::kCutBufferSize);
    for (std::int32_t i = 0; i < plan.count; ++i) {
        const d88plan::PlanItem& item = plan.items[i];
        const d88system::FileStatus status = d88system::StatusOf(item.name);
        if (!status.exists) {
            continue;
        }
        Found one;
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
            d88plan::ReadItem(image, item, scratch.data(), d88plan::kCutBufferSize);
        if (!d88plan::CanPut(outcome)) {
            const d88image::SectorAddress& at = outcome.unread;
            const std::string sector = SectorWords(language, at);
            Line address;
            address.Say(language, Word::kReportAddress,
                        {{"track", at.track}, {"c", at.c}, {"h", at.h}, {"r", at.r}});
            Line reason;
            reason.Say(language, d88plan::WordOf(outcome.reason),
                       {{"sector", sector.c_str()},
                        {"address", address.Text()},
                        {"track", at.track},
                        {"r", at.r},
                        {"n", at.n},
                        {"foundN", outcome.foundN},
                        {"bytes", outcome.foundBytes},
                        {"held", outcome.held},
                        {"needed", outcome.needed}});
            return Refuse(said.Say(
                language, Word::kPutCannotHold,
                {{"image", imageWord.Text()}, {"name", item.name}, {"reason", reason.Text()}}));
        }
        one.sectors = d88plan::ItemSectorList(item);
        for (const d88image::SectorAddress& at : one.sectors) {
            std::int64_t offset = 0;
            d88image::SectorHeader header = {};
            // Read whole a moment ago, so every sector is there.
            image.FindSector(at, &offset, &header);
            one.offsets.push_back(offset);
            one.headers.push_back(header);
        }
        found.push_back(std::move(one));
    }
    if (found.empty()) {
        return Refuse(said.Say(language, Word::kPutNoItemFile));
    }

    std::vector<std::uint8_t> bytes;
    if (!ReadWhole(imagePath, bytes)) {
        return Refuse(said.Say(
            language, Word::kPutCannotRead,
            {{"name", imageWord.Text()}, {"reason", d88console::ErrorText(errno, language)}}));
    }
    for (const Found& one : found) {
        const std::int64_t chunk = std::int64_t{128} << one.item.n;
        for (std::size_t k = 0; k < one.sectors.size(); ++k) {
            // The part of the item's bytes, from skip on, that this sector holds.
            const std::int64_t from = static_cast<std::int64_t>(k) * chunk - one.item.skip;
            const std::int64_t first = from < 0 ? 0 : from;
            const std::int64_t last = std::min<std::int64_t>(from + chunk, one.item.length);
            const std::int64_t at = one.offsets[k] + (first - from);
            if (last <= first || at < 0 ||
                at + (last - first) > static_cast<std::int64_t>(bytes.size())) {
                continue;
            }
            std::copy(one.bytes.begin() + static_cast<std::ptrdiff_t>(first),
                      one.bytes.begin() + static_cast<std::ptrdiff_t>(last),
                      bytes.begin() + static_cast<std::ptrdiff_t>(at));
            const d88image::SectorHeader& header = one.headers[k];
            if (header.status != 0 || header.deleted != 0) {
                const std::string sector = SectorWords(language, one.sectors[k]);
                Line mark;
                mark.Say(language, header.status != 0 ? d88plan::WordOfStatus(header.status)
                                                      : Word::kMarkDeleted);
                d88console::WriteLine(stderr, said.Say(language, Word::kPutMarked,
                                                       {{"name", one.item.name},
                                                        {"sector", sector.c_str()},
                                                        {"mark", mark.Text()}}));
                said = Line();
            }
        }
    }
    const int error =
        d88console::ReplaceFile(newPath, "d88put", bytes.data(), bytes.size(), g_newFile);
    if (error != 0) {
        return Refuse(said.Say(
            language, Word::kPutCannotWrite,
            {{"new", newWord.Text()}, {"reason", d88console::ErrorText(error, language)}}));
    }
    // Said once NEW holds them: a refusal prints none.
    for (const Found& one : found) {
        std::printf("putting ... %s\n", one.item.name);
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
