#include "cut/cut.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "plan/disk.h"
#include "plan/said.h"
#include "system/replace_file.h"
#include "system/system.h"

namespace d88cut {

using d88plan::ItemOutcome;
using d88plan::ItemResult;
using d88plan::Plan;
using d88plan::PlanItem;
using d88words::Line;
using d88words::Word;

d88image::D88Image g_image;
std::uint8_t g_cutBuffer[d88plan::kCutBufferSize];
std::FILE* g_outFile = nullptr;

namespace {

void ReportWriteFailure(CutRun& run, const char* name, int error, bool keptEarlier) {
    // Progress lines first, so that one stream of both reads in order.
    std::fflush(stdout);
    Line line;
    line.Say(run.language, keptEarlier ? Word::kCutCannotWriteKept : Word::kCutCannotWrite,
             {{"name", name}, {"reason", d88console::ErrorText(error, run.language)}});
    d88console::WriteLine(stderr, line);
    run.writeFailed = true;
}

// The item's bytes, written through g_outFile while they are.
struct ItemBytes {
    const std::uint8_t* data;
    std::size_t size;
};

bool WriteItem(std::FILE* stream, void* context) {
    const ItemBytes& bytes = *static_cast<const ItemBytes*>(context);
    g_outFile = stream;
    const bool written = std::fwrite(bytes.data, 1, bytes.size, g_outFile) == bytes.size;
    g_outFile = nullptr;
    return written;
}

// Why nothing was cut: the image is no D88 disk; or disk 0 holds none of
// the items' sectors, and what it does hold; or none of their first ones.
void SayNothingCut(Line& line, d88words::Language language, std::int32_t disk, const char* image,
                   const char* path, const ItemOutcome* outcomes, std::int32_t count) {
    const std::int64_t fileSize = d88system::StatusOf(image).size;
    const d88plan::Verdict verdict = d88plan::JudgeImage(g_image, fileSize);
    if (verdict != d88plan::Verdict::kNone) {
        line.Say(
            language, Word::kCutNotD88,
            {{"path", path}, {"verdict", d88words::Template(language, d88plan::WordOf(verdict))}});
        return;
    }
    bool anyHeld = false;
    for (std::int32_t i = 0; i < count; ++i) {
        anyHeld = anyHeld || outcomes[i].laterPresent > 0;
    }
    // Judged on disk 0, which the judgement selected: back to the run's.
    d88plan::SelectPlanDisk(g_image, disk);
    const long long diskNumber = disk;
    if (d88plan::IsBlankDisk(g_image, disk, fileSize)) {
        line.Say(language, Word::kCutUnformatted, {{"path", path}, {"disk", diskNumber}});
        return;
    }
    const d88plan::Layout layout = d88plan::DiskLayout(g_image);
    if (anyHeld || !layout.present) {
        line.Say(language, Word::kCutNoFirstSector, {{"path", path}, {"disk", diskNumber}});
        return;
    }
    Line cylinderWords;
    Line sideWords;
    cylinderWords.SayCount(language, layout.cylinders, Word::kCountCylinder, Word::kCountCylinders);
    sideWords.SayCount(language, layout.sides, Word::kCountSide, Word::kCountSides);
    line.Say(language, Word::kCutNoItemSector,
             {{"path", path},
              {"disk", diskNumber},
              {"kind", d88plan::KindOf(g_image.GetMediaType(), layout)},
              {"cylinders", cylinderWords.Text()},
              {"sides", sideWords.Text()},
              {"sectors", layout.sectorsPerTrack},
              {"bytes", layout.sectorBytes}});
}

// An item cut whole whose sectors include marked ones: its bytes are read as
// stored, but may not be what was written.
void SayMarked(std::FILE* out, d88words::Language language, const char* name,
               const ItemOutcome& outcome, const char* path) {
    const d88plan::MarkedSector& first = outcome.firstMarked;
    Line sector;
    sector.Say(language, Word::kCutSector, {{"track", first.at.track}, {"r", first.at.r}});
    Line mark;
    d88plan::SaySectorMarks(mark, language, first, true);
    Line line;
    if (outcome.marked == 1) {
        line.Say(language, Word::kCutMarkedOne,
                 {{"name", name}, {"sector", sector.Text()}, {"mark", mark.Text()}});
    } else {
        line.Say(language, Word::kCutMarkedMany,
                 {{"name", name},
                  {"n", outcome.marked},
                  {"sector", sector.Text()},
                  {"mark", mark.Text()},
                  {"path", path}});
    }
    d88console::WriteLine(out, line);
}

}  // namespace

bool ItemPath(const CutRun& run, const char* name, char (&path)[4096]) {
    return d88system::InFolder(run.folder, name, path, sizeof path);
}

ItemOutcome CutItem(CutRun& run, const PlanItem& item) {
    const char* name = item.name;
    const ItemOutcome outcome =
        d88plan::ReadItem(g_image, item, g_cutBuffer, d88plan::kCutBufferSize);
    if (outcome.result == ItemResult::kSkipped) {
        return outcome;
    }
    // Out before the file is started, so that a log shows it even when the
    // run is killed.
    std::printf("cutting ... %s\n", name);
    run.output.Flush();
    ItemBytes bytes = {g_cutBuffer + item.skip, static_cast<std::size_t>(item.length)};
    char path[4096];
    const int error = ItemPath(run, name, path)
                          ? d88system::ReplaceFile(path, "d88cut", WriteItem, &bytes)
                          : ENAMETOOLONG;
    // A failed replacement leaves the name as it was, so asking now tells
    // whether an earlier file stands there.
    if (error != 0) {
        ReportWriteFailure(run, name, error,
                           error != ENAMETOOLONG && d88system::StatusOf(path).regular);
    }
    return outcome;
}

void PrintRunSummary(std::FILE* out, const CutRun& run, const char* image, const Plan& plan,
                     const ItemOutcome* outcomes, const bool* earlier) {
    const d88words::Language language = run.language;
    // The hint names the disk where it is not disk 0, so that d88info
    // tells of the same one.
    const d88console::ShellWord path(image);
    Line word;
    if (run.disk != 0) {
        char disk[32];
        std::snprintf(disk, sizeof disk, "--disk %ld ", static_cast<long>(run.disk));
        word.Add(disk);
    }
    word.Add(path.Text());
    for (std::int32_t i = 0; i < plan.count; ++i) {
        if (outcomes[i].result == ItemResult::kWhole && outcomes[i].marked > 0) {
            SayMarked(out, language, plan.items[i].name, outcomes[i], word.Text());
        }
    }
    std::int32_t incomplete = 0;
    std::int32_t skipped = 0;
    for (std::int32_t i = 0; i < plan.count; ++i) {
        incomplete += outcomes[i].result != ItemResult::kWhole ? 1 : 0;
        skipped += outcomes[i].result == ItemResult::kSkipped ? 1 : 0;
    }
    if (incomplete == 0) {
        return;
    }
    Line line;
    if (skipped == plan.count) {
        SayNothingCut(line, language, run.disk, image, word.Text(), outcomes, plan.count);
        d88console::WriteLine(out, line);
        return;
    }
    // Each item that was not cut whole, in its words: all on one line, or
    // each on a line of its own where one line would be too long to read.
    Line items;
    Line each[d88plan::kPlanSize];
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < plan.count; ++i) {
        const ItemOutcome& outcome = outcomes[i];
        const PlanItem& item = plan.items[i];
        if (outcome.result == ItemResult::kWhole) {
            continue;
        }
        Line& said = each[count++];
        if (outcome.result == ItemResult::kSkipped) {
            said.Say(language, earlier[i] ? Word::kCutItemEarlier : Word::kCutItemSkipped,
                     {{"name", item.name}});
        } else {
            said.Say(language, Word::kCutItemShort,
                     {{"name", item.name}, {"read", outcome.read}, {"length", item.length}});
        }
        if (items.Size() > 0) {
            items.Say(language, Word::kCutBetween);
        }
        items.Add(said.Text(), said.Size());
    }
    line.Say(language, Word::kCutNotWhole, {{"items", items.Text()}, {"path", word.Text()}});
    const std::size_t characters = d88words::CountCharacters(line.Text(), line.Size()) -
                                   d88words::CountCharacters(word.Text(), std::strlen(word.Text()));
    if (characters <= d88words::kLongestLine) {
        d88console::WriteLine(out, line);
        return;
    }
    Line head;
    d88console::WriteLine(out, head.Say(language, Word::kCutNotWholeHead, {{"path", word.Text()}}));
    for (std::int32_t i = 0; i < count; ++i) {
        Line indented;
        d88console::WriteLine(out, indented.Add("  ").Add(each[i].Text(), each[i].Size()));
    }
}

}  // namespace d88cut
