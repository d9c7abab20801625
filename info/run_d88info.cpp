// d88info: shows what a D88 image holds and what d88cut would cut from it.
#include "info/run_d88info.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "console/console.h"
#include "info/describe.h"
#include "info/report.h"
#include "system/system.h"

namespace d88info {

namespace {

constexpr d88console::Program kD88Info = {
    "d88info",
    "d88file",
    "Shows the disks of a D88 floppy-disk image with the IDs of each track's records,\n"
    "marks what is odd about them, and says what d88cut would cut from disk 0.\n",
    "--json",
    "  --json     write the same report as one JSON document\n",
    1,
};

// The report on the open image, as text or as JSON.
int Report(d88image::D88Image& image, const d88console::CommandLine& line,
           d88words::Language language) {
    const ImageInfo info = InspectImage(image, d88system::StatusOf(line.path).size);
    const bool console = d88system::IsConsole(stdout);
    {
        TextOut out(stdout, console);
        if (line.option) {
            // The same bytes on every system: no CRLF on Windows.
            d88system::WriteBinary(stdout);
            PrintJson(info, language, out);
        } else {
            TextOptions options;
            options.language = language;
            // Disk names are shown decoded where the output takes UTF-8: a
            // UTF-8 locale, or a Windows console, which is given Unicode.
            options.utf8Names = console || d88system::OutputTakesUtf8();
            PrintText(info, options, out);
        }
    }
    return d88console::Output("d88info", language).Finish() ? 0 : 1;
}

int ReportFromCommandLine(const d88console::CommandLine& line, d88words::Language language, bool&) {
    d88image::D88Image image;
    if (!image.Open(line.path)) {
        d88console::ReportOpenFailure("d88info", line.path, errno, language);
        return 1;
    }
    return Report(image, line, language);
}

}  // namespace

int RunD88Info(int argc, char* argv[]) {
    return d88console::RunProgram(argc, argv, kD88Info, ReportFromCommandLine);
}

}  // namespace d88info
