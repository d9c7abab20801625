/*
 * Cuts each plan item out of the opened image into a file of its own, then sums up what was not
 * cut whole. The globals are shared state: g_image holds the image, g_cutBuffer the item that
 * ReadItem last read, g_outFile goes to ReplaceFile, g_writeFailed records any failed write, and
 * g_language picks the words. CutItem runs once per item, and PrintRunSummary runs afterwards with
 * all the outcomes, writing nothing when every item came out whole.
 */
#include "tool/cut.h"

#include <cerrno>

#include "console/console.h"
#include "plan/disk.h"
#include "plan/said.h"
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
bool g_writeFailed = false;
d88words::Language g_language = d88words::Language::kEnglish;

namespace {

void ReportWriteFailure(const char* name, int error, bool keptEarlier) {
    // Progress lines first, so that one stream of both reads in order.
    std::fflush(stdout);
    Line line;
    // keptEarlier picks the words that say an earlier file still stands under that name.
    line.Say(g_language, keptEarlier ? Word::kCutCannotWriteKept : Word::kCutCannotWrite,
             {{"name", name}, {"reason", d88console::ErrorText(error, g_language)}});
    d88console::WriteLine(stderr, line);
    // The flag outlives this call so that the run's end can see a write failed.
    g_writeFailed = true;
}

// Why nothing was cut: the image is no D88 disk; or disk 0 holds none of
// the items' sectors, and what it does hold; or none of their first ones.
void SayNothingCut(Line& line, const char* image, const char* path, const ItemOutcome* outcomes,
                   std::int32_t count) {
    // A verdict other than kNone comes first: an image that is no D88 disk is described by why,
    // not by its layout.
    const d88plan::Verdict verdict = d88plan::JudgeImage(g_image, d88system::StatusOf(image).size);
    if (verdict != d88plan::Verdict::kNone) {
        line.Say(g_language, Word::kCutNotD88,
                 {{"path", path},
                  {"verdict", d88words::Template(g_language, d88plan::WordOf(verdict))}});
        return;
    }
    bool anyHeld = false;
    for (std::int32_t i = 0; i < count; ++i) {
        anyHeld = anyHeld || outcomes[i].laterPresent > 0;
    }
    const d88plan::Layout layout = d88plan::DiskLayout(g_image);
    // Later sectors present means the items exist but their first sectors do not, and a disk
    // without a layout has nothing to describe, so both get the same words.
    if (anyHeld || !layout.present) {
        line.Say(g_language, Word::kCutNoFirstSector, {{"path", path}});
        return;
    }
    Line cylinderWords;
    Line sideWords;
    cylinderWords.SayCount(g_language, layout.cylinders, Word::kCountCylinder,
                           Word::kCountCylinders);
    sideWords.SayCount(g_language, layout.sides, Word::kCountSide, Word::kCountSides);
    line.Say(g_language, Word::kCutNoItemSector,
             {{"path", path},
              {"kind", d88plan::KindOf(g_image.GetMediaType(), layout)},
              {"cylinders", cylinderWords.Text()},
              {"sides", sideWords.Text()},
              {"sectors", layout.sectorsPerTrack},
              {"bytes", layout.sectorBytes}});
}

}  // namespace

ItemOutcome CutItem(const PlanItem& item) {
    const char* name = item.name;
    const ItemOutcome outcome =
        d88plan::ReadItem(g_image, item, g_cutBuffer, d88plan::kCutBufferSize);
    // A skipped item prints nothing and calls no ReplaceFile, so it touches no file.
    if (outcome.result == ItemResult::kSkipped) {
        return outcome;
    }
    // Out before the file is started, so that a log shows it even when the
    // run is killed.
    std::printf("cutting ... %s\n", name);
    d88console::FlushOutput();
    // Only skipped items return early, so an item cut short is still written at its full length.
    // Its bytes start item.skip into the buffer.
    const int error = d88console::ReplaceFile(name, "d88cut", g_cutBuffer + item.skip,
                                              static_cast<std::size_t>(item.length), g_outFile);
    // A failed replacement leaves the name as it was, so asking now tells
    // whether an earlier file stands there.
    if (error != 0) {
        ReportWriteFailure(name, error, d88system::StatusOf(name).regular);
    }
    return outcome;
}

void PrintRunSummary(std::FILE* out, const char* image, const Plan& plan,
                     const ItemOutcome* outcomes, const bool* earlier) {
    std::int32_t incomplete = 0;
    std::int32_t skipped = 0;
    for (std::int32_t i = 0; i < plan.count; ++i) {
        // Short and skipped items both count as incomplete; with none, the summary stays silent.
        incomplete += outcomes[i].result != ItemResult::kWhole ? 1 : 0;
        skipped += outcomes[i].result == ItemResult::kSkipped ? 1 : 0;
    }
    if (incomplete == 0) {
        return;
    }
    const d88console::ShellWord word(image);
    Line line;
    // When every item was skipped, the single nothing-cut line replaces the item list.
    if (skipped == plan.count) {
        SayNothingCut(line, image, word.Text(), outcomes, plan.count);
        d88console::WriteLine(out, line);
        return;
    }
    Line items;
    for (std::int32_t i = 0; i < plan.count; ++i) {
        const ItemOutcome& outcome = outcomes[i];
        const PlanItem& item = plan.items[i];
        if (outcome.result == ItemResult::kWhole) {
            continue;
        }
        // The separator goes only between entries, never before the first.
        if (items.Size() > 0) {
            items.Say(g_language, Word::kCutBetween);
        }
        if (outcome.result == ItemResult::kSkipped) {
            // earlier[i] chooses between the two words for a skipped item.
            items.Say(g_language, earlier[i] ? Word::kCutItemEarlier : Word::kCutItemSkipped,
                      {{"name", item.name}});
        } else {
            items.Say(g_language, Word::kCutItemShort,
                      {{"name", item.name}, {"read", outcome.read}, {"length", item.length}});
        }
    }
    // Example: with MUS06 cut short after 512 of its 768 bytes, items reads "MUS06 cut short (512
    // of 768 bytes read, the rest zeros)".
    line.Say(g_language, Word::kCutNotWhole, {{"items", items.Text()}, {"path", word.Text()}});
    d88console::WriteLine(out, line);
}

}  // namespace d88cut
