// d88cut: cuts PROG, OP and MUS00 to MUS09 out of disk 0 of a D88 image.

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "system/system.h"
#include "tool/console.h"
#include "tool/cut.h"
#include "tool/programs.h"

namespace {

// "ファイルをオープンできません.\n" in Shift_JIS.
constexpr char kOpenFailure[] =
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x83\x49\x81\x5B\x83\x76\x83\x93"
    "\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1.\n";

constexpr char kHelp[] =
    "Cuts PROG, OP and MUS00 to MUS09 out of the first disk of a D88 floppy-disk\n"
    "image and writes each as a raw file into the current folder, replacing a\n"
    "file of that name only with a whole item.\n"
    "`d88info d88file` shows what the image holds and why an item was not cut whole.\n"
    "  --help     show this and exit\n"
    "  --version  show the version and exit\n";

// An option, unless a file has that name.
bool IsOption(const char* argument, const char* option) {
    return std::strcmp(argument, option) == 0 && !d88system::StatusOf(argument).exists;
}

}  // namespace

int RunD88Cut(int argc, char* argv[]) {
    const char* program = ProgramName(argc, argv, "d88cut");
    if (argc == 2 && IsOption(argv[1], "--help")) {
        std::printf("Usage: %s [d88file]\n%s", program, kHelp);
        return FinishOutput("d88cut") ? 0 : 1;
    }
    if (argc == 2 && IsOption(argv[1], "--version")) {
        std::printf("d88cut %s\n", D88CUT_VERSION);
        return FinishOutput("d88cut") ? 0 : 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "Usage: %s [d88file]\n", program);
        return 1;
    }
    if (!g_image.Open(argv[1])) {
        std::fputs(kOpenFailure, stderr);
        return 1;
    }
    // The result is ignored on purpose: without disk 0 no sector reads, every
    // item is skipped, and that is still a run that did its job.
    g_image.SelectDisk(0);
    g_image.SetSectorRange(d88image::kFirstSector, d88image::kLastSector);

    const Plan plan = MakePlan();
    ItemOutcome outcomes[kPlanSize];
    bool earlier[kPlanSize];
    for (std::int32_t i = 0; i < plan.count; ++i) {
        const PlanItem& item = plan.items[i];
        outcomes[i] = CutItem(item.name, item);
        // A skipped item leaves its name alone: whatever stands there is older.
        earlier[i] =
            outcomes[i].result == ItemResult::kSkipped && d88system::StatusOf(item.name).regular;
    }
    // The progress lines are part of the result: losing them is a failure.
    const bool outputWritten = FinishOutput("d88cut");
    PrintRunSummary(stderr, argv[1], plan, outcomes, earlier);
    WaitIfConsoleOfItsOwn("d88cut", true);
    return g_writeFailed || !outputWritten ? 1 : 0;
}
