// d88info: shows what a D88 image holds and what d88cut would cut from it.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "info/describe.h"
#include "system/system.h"
#include "tool/console.h"
#include "tool/programs.h"

namespace {

void PrintUsage(std::FILE* out, int argc, char* argv[]) {
    std::fprintf(out, "Usage: %s d88file\n", ProgramName(argc, argv, "d88info"));
}

}  // namespace

int RunD88Info(int argc, char* argv[]) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        PrintUsage(stdout, argc, argv);
        std::fputs(
            "Shows the disks of a D88 floppy-disk image with the IDs of each track's records,\n"
            "marks what is odd about them, and says what d88cut would cut from disk 0.\n"
            "  --json     write the same report as one JSON document\n"
            "  --help     show this and exit\n"
            "  --version  show the version and exit\n",
            stdout);
        return FinishOutput("d88info") ? 0 : 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("d88info %s\n", D88CUT_VERSION);
        return FinishOutput("d88info") ? 0 : 1;
    }
    const bool json = argc == 3 && std::strcmp(argv[1], "--json") == 0;
    const char* path = json ? argv[2] : argc == 2 ? argv[1] : nullptr;
    // An option it does not know, unless a file has that name.
    const d88system::FileStatus file =
        path != nullptr ? d88system::StatusOf(path) : d88system::FileStatus();
    if (path == nullptr || (path[0] == '-' && !file.exists)) {
        PrintUsage(stderr, argc, argv);
        return 1;
    }
    d88image::D88Image image;
    if (!image.Open(path)) {
        std::fprintf(stderr, "d88info: cannot open %s: %s\n", path, std::strerror(errno));
        return 1;
    }
    const ImageInfo info = InspectImage(image, file.size);
    const bool console = d88system::IsConsole(stdout);
    {
        TextOut out(stdout, console);
        if (json) {
            PrintJson(info, out);
        } else {
            TextOptions options;
            // Disk names are shown decoded where the output takes UTF-8: a
            // UTF-8 locale, or a Windows console, which is given Unicode.
            options.utf8Names = console || d88system::OutputTakesUtf8();
            PrintText(info, options, out);
        }
    }
    const bool outputWritten = FinishOutput("d88info");
    WaitIfConsoleOfItsOwn("d88info", false);
    return outputWritten ? 0 : 1;
}
