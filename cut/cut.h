#pragma once
// The writer that turns each item of the plan into a file, and the line
// that sums up a run.

#include <cstdint>
#include <cstdio>

#include "console/console.h"
#include "d88image/d88image.h"
#include "plan/item.h"
#include "plan/plan.h"
#include "words/words.h"

namespace d88cut {

// The one image of the run; destroying it after main closes the file.
extern d88image::D88Image g_image;

// Every item is assembled here from its first byte on.
extern std::uint8_t g_cutBuffer[d88plan::kCutBufferSize];

// Open only while an item's file is being written.
extern std::FILE* g_outFile;

// What one run carries from item to item: the user's language, its
// standard output, the disk it cuts from and the folder it writes into, and
// whether a file could not be written.
struct CutRun {
    CutRun(d88words::Language in, std::int32_t from = 0, const char* into = nullptr)
        : language(in), output("d88cut", in), disk(from), folder(into) {}
    d88words::Language language;
    d88console::Output output;
    std::int32_t disk;
    // -C's folder; null for the current one.
    const char* folder;
    bool writeFailed = false;
};

// Where the item's file goes: its name in the run's folder. False when the
// path does not fit.
bool ItemPath(const CutRun& run, const char* name, char (&path)[4096]);

// Reads the item from g_image and, unless it is skipped, prints its progress
// line and writes its `length` bytes to the file of the item's name in the
// run's folder, replacing a file of that name only with the whole
// item (d88system::ReplaceFile). A failure is reported on standard error
// and in `run`, and leaves whatever stood under the name as it was.
d88plan::ItemOutcome CutItem(CutRun& run, const d88plan::PlanItem& item);

// After a run in which not every item was cut whole, one line to `out` that
// names each such item and what became of it, or, when nothing was cut at
// all, why: the image is not a D88 image, or what the disk holds instead; and
// points to d88info. `earlier[i]` says that a file of item i's name
// stood in the folder, so a skipped item's file is from an earlier run.
// Nothing when every item was cut whole.
void PrintRunSummary(std::FILE* out, const CutRun& run, const char* image,
                     const d88plan::Plan& plan, const d88plan::ItemOutcome* outcomes,
                     const bool* earlier);

}  // namespace d88cut
