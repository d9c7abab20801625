// d88info: shows what a D88 image holds and what d88cut would cut from it.
#include "info/run_d88info.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/console.h"
#include "info/describe.h"
#include "info/report.h"
#include "system/system.h"

namespace d88info {

namespace {

constexpr d88console::Program kD88Info = {
    "d88info",
    "[--json | --brief] [--disk N] d88file...",
    d88words::Word::kHelpInfo,
    d88console::kOptionJson | d88console::kOptionBrief | d88console::kOptionDisk,
    d88words::Word::kHelpDiskInfo,
    d88words::Word::kHelpDiskInfo,
    1,
    0,
    false,
    false,
};

bool ShowsOnStandardOutput(const std::string& text) {
    return d88system::ShowsText(stdout, text.data(), text.size());
}

// The path as JSON can hold it: UTF-8, each byte that is not replaced by
// U+FFFD.
std::string AsUtf8(const char* path) {
    std::string text;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(path);
    const std::size_t size = std::strlen(path);
    for (std::size_t i = 0; i < size;) {
        const std::size_t length = d88system::Utf8CharacterLength(bytes + i, size - i);
        if (length > 0) {
            text.append(path + i, length);
            i += length;
        } else {
            text += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return text;
}

// What a survey line says of a file it cannot report on.
void SayBriefFailure(const char* path, d88words::Word word, d88words::Language language,
                     std::initializer_list<d88words::Arg> args) {
    d88words::Line summary;
    summary.Say(language, word, args);
    d88words::Line line;
    const d88console::ShellWord quoted(path);
    d88console::WriteLine(stdout, line.Say(language, d88words::Word::kBriefLine,
                                           {{"path", quoted.Text()}, {"summary", summary.Text()}}));
}

// The report on one open image, in the form the command line asks for.
void Report(d88image::D88Image& image, const d88console::CommandLine& line, const char* path,
            d88words::Language language, bool survey) {
    const std::int32_t disk = static_cast<std::int32_t>(line.disk);
    const ImageInfo info = InspectImage(image, d88system::StatusOf(path).size, disk);
    if (line.brief) {
        d88words::Line said;
        const d88console::ShellWord quoted(path);
        SayBrief(said, info, language, quoted.Text());
        d88console::WriteLine(stdout, said);
        return;
    }
    TextOut out(stdout, line.json ? Form::kData : Form::kText);
    if (line.json) {
        // The same bytes on every system: no CRLF on Windows.
        d88system::WriteBinary(stdout);
        const std::string utf8 = AsUtf8(path);
        JsonOptions options;
        options.path = survey ? utf8.c_str() : nullptr;
        options.oneLine = survey;
        options.namesDisk = line.disk != 0;
        PrintJson(info, language, out, options);
        return;
    }
    if (survey) {
        d88words::Line heading;
        const d88console::ShellWord quoted(path);
        heading.Say(language, d88words::Word::kReportFile, {{"path", quoted.Text()}});
        out.Write(heading.Text(), heading.Size());
        out.Put('\n');
    }
    TextOptions options;
    options.language = language;
    // Disk names are shown decoded where the reader's encoding has their
    // characters.
    options.showsName = ShowsOnStandardOutput;
    PrintText(info, options, out);
}

// One image of the command line: false when it could not be reported on,
// which is said.
bool ReportOn(const d88console::CommandLine& line, const char* path, d88words::Language language,
              bool survey) {
    d88image::D88Image image;
    if (!image.Open(path)) {
        const int error = errno;
        if (line.brief) {
            SayBriefFailure(path, d88words::Word::kBriefCannotOpen, language,
                            {{"reason", d88console::ErrorText(error, language)}});
        } else {
            std::fflush(stdout);
            d88console::ReportOpenFailure("d88info", path, error, language);
        }
        return false;
    }
    if (line.disk > 0 && line.disk >= image.GetDiskCount()) {
        if (line.brief) {
            d88words::Line disks;
            disks.SayCount(language, image.GetDiskCount(), d88words::Word::kCountDisk,
                           d88words::Word::kCountDisks);
            SayBriefFailure(path, d88words::Word::kBriefNoSuchDisk, language,
                            {{"disk", static_cast<long long>(line.disk)}, {"disks", disks.Text()}});
        } else {
            std::fflush(stdout);
            d88console::CheckDiskAndFolder(line, "d88info", path, image.GetDiskCount(), language);
        }
        return false;
    }
    Report(image, line, path, language, survey);
    return true;
}

// Each image in the order given; the survey goes on past one that cannot be
// read, and the status is 1 when any could not.
int ReportFromCommandLine(const d88console::CommandLine& line, d88words::Language language, bool&) {
    const bool survey = line.given > 1;
    bool all = true;
    for (int i = 0; i < line.given; ++i) {
        const char* path = d88console::PathAt(line, i);
        if (survey && i > 0 && !line.json && !line.brief) {
            std::fputc('\n', stdout);
        }
        all = ReportOn(line, path, language, survey) && all;
    }
    const bool written = d88console::Output("d88info", language).Finish();
    return all && written ? 0 : 1;
}

}  // namespace

int RunD88Info(int argc, char* argv[]) {
    return d88console::RunProgram(argc, argv, kD88Info, ReportFromCommandLine);
}

}  // namespace d88info
