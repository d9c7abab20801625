// d88cut: cuts PROG, OP and MUS00 to MUS09 out of disk 0 of a D88 image.
#include "cut/run_d88cut.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "console/console.h"
#include "cut/cut.h"
#include "system/system.h"

namespace d88cut {

namespace {

using d88plan::ItemResult;

// "ファイルをオープンできません.\n" in Shift_JIS, and in UTF-8.
constexpr char kOpenFailure[] =
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x83\x49\x81\x5B\x83\x76\x83\x93"
    "\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1.\n";
constexpr char kOpenFailureUtf8[] =
    "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB\xE3\x82\x92\xE3\x82\xAA"
    "\xE3\x83\xBC\xE3\x83\x97\xE3\x83\xB3\xE3\x81\xA7\xE3\x81\x8D\xE3\x81\xBE"
    "\xE3\x81\x9B\xE3\x82\x93.\n";

// The sentence as its Shift_JIS bytes in the C locale, which names no
// encoding, and elsewhere in the encoding of the user's terminal, as the
// next line is; then the path and the reason, in the user's language.
void ReportOpenFailure(const char* path, int error, d88words::Language language) {
    if (d88system::InTheCLocale()) {
        std::fputs(kOpenFailure, stderr);
    } else {
        d88system::WriteText(stderr, kOpenFailureUtf8, sizeof kOpenFailureUtf8 - 1);
    }
    d88console::ReportOpenFailure("d88cut", path, error, language);
}

constexpr d88console::Program kD88Cut = {
    "d88cut",
    "[d88file]",
    d88words::Word::kHelpCut,
    d88console::kOptionDisk | d88console::kOptionDirectory,
    d88words::Word::kHelpDiskCut,
    d88words::Word::kHelpDirectoryCut,
    1,
    1,
    true,
    true,
};

// The plan's items cut from the open image; `cut` counts the items whose
// files were written.
int CutThePlan(CutRun& run, const char* path, std::int32_t& cut) {
    const d88plan::Plan plan = d88plan::MakePlan();
    // An item's file must never replace the image it is cut from.
    char itemPath[4096];
    for (std::int32_t i = 0; i < plan.count; ++i) {
        if (ItemPath(run, plan.items[i].name, itemPath) && d88system::IsSameFile(itemPath, path)) {
            d88words::Line said;
            said.Say(run.language, d88words::Word::kCutSameFile, {{"name", plan.items[i].name}});
            d88console::WriteLine(stderr, said);
            return 1;
        }
    }
    d88plan::ItemOutcome outcomes[d88plan::kPlanSize];
    bool earlier[d88plan::kPlanSize];
    for (std::int32_t i = 0; i < plan.count; ++i) {
        const d88plan::PlanItem& item = plan.items[i];
        outcomes[i] = CutItem(run, item);
        cut += outcomes[i].result != ItemResult::kSkipped ? 1 : 0;
        // A skipped item leaves its name alone: whatever stands there is older.
        earlier[i] = outcomes[i].result == ItemResult::kSkipped &&
                     ItemPath(run, item.name, itemPath) && d88system::StatusOf(itemPath).regular;
    }
    // The progress lines are part of the result: losing them is a failure.
    const bool outputWritten = run.output.Finish();
    PrintRunSummary(stderr, run, path, plan, outcomes, earlier);
    // A run that wrote no file failed, whatever the reason.
    return run.writeFailed || !outputWritten || cut == 0 ? 1 : 0;
}

int CutFromCommandLine(const d88console::CommandLine& line, d88words::Language language,
                       bool& wroteFiles) {
    // A reader of the progress lines that goes away must not cost a file.
    d88system::KeepGoingWhenTheReaderGoes();
    if (!g_image.Open(line.path)) {
        ReportOpenFailure(line.path, errno, language);
        return 1;
    }
    if (!d88console::CheckDiskAndFolder(line, "d88cut", line.path, g_image.GetDiskCount(),
                                        language)) {
        return 1;
    }
    // The result is ignored on purpose: without disk 0 no sector reads,
    // every item is skipped, and the summary says why.
    const std::int32_t disk = static_cast<std::int32_t>(line.disk);
    d88plan::SelectPlanDisk(g_image, disk);
    CutRun run(language, disk, line.directory);
    std::int32_t cut = 0;
    const int status = CutThePlan(run, line.path, cut);
    wroteFiles = cut > 0;
    return status;
}

}  // namespace

int RunD88Cut(int argc, char* argv[]) {
    return d88console::RunProgram(argc, argv, kD88Cut, CutFromCommandLine);
}

}  // namespace d88cut
