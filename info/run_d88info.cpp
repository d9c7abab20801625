// d88info: shows what a D88 image holds and what d88cut would cut from it.
#include "info/run_d88info.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>

#include "console/console.h"
#include "info/describe.h"
#include "info/report.h"
#include "system/system.h"

namespace d88info {

namespace {

constexpr d88console::Program kD88Info = {
    "d88info",
    "[--json] d88file",
    d88words::Word::kHelpInfo,
    "--json",
    d88words::Word::kHelpJson,
    1,
    false,
    false,
};

bool ShowsOnStandardOutput(const std::string& text) {
    return d88system::ShowsText(stdout, text.data(), text.size());
}

// The report on the open image, as text or as JSON.
int Report(d88image::D88Image& image, const d88console::CommandLine& line,
           d88words::Language language) {
    const ImageInfo info = InspectImage(image, d88system::StatusOf(line.path).size);
    {
        TextOut out(stdout, line.option ? Form::kData : Form::kText);
        if (line.option) {
            // The same bytes on every system: no CRLF on Windows.
            d88system::WriteBinary(stdout);
            PrintJson(info, language, out);
        } else {
            TextOptions options;
            options.language = language;
            // Disk names are shown decoded where the reader's encoding has
            // their characters.
            options.showsName = ShowsOnStandardOutput;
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
