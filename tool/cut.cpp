#include "tool/cut.h"

#include <cerrno>
#include <cstring>

#include "console/console.h"
#include "system/system.h"

namespace d88cut {

using d88plan::ItemOutcome;
using d88plan::ItemResult;
using d88plan::Plan;
using d88plan::PlanItem;

d88image::D88Image g_image;
std::uint8_t g_cutBuffer[d88plan::kCutBufferSize];
std::FILE* g_outFile = nullptr;
bool g_writeFailed = false;

namespace {

void ReportWriteFailure(const char* name, int error, bool keptEarlier) {
    // Progress lines first, so that one stream of both reads in order.
    std::fflush(stdout);
    std::fprintf(stderr, "d88cut: cannot write %s: %s%s%s%s\n", name, std::strerror(error),
                 keptEarlier ? "; the " : "", keptEarlier ? name : "",
                 keptEarlier ? " already here is unchanged" : "");
    g_writeFailed = true;
}

// A dot name that holds the item's name, so nobody takes a leftover for the
// item; unique to this process, and to the attempt when a name is taken.
// False when the name does not fit.
bool TemporaryName(const char* name, int attempt, char (&temporary)[256]) {
    const int size = std::snprintf(temporary, sizeof temporary, ".%s.d88cut-%ld-%d", name,
                                   d88system::ProcessId(), attempt);
    return size > 0 && static_cast<std::size_t>(size) < sizeof temporary;
}

// Writes the bytes to a new file and renames it over `name`; 0, or the
// errno of the step that failed, with the temporary file removed.
int ReplaceWith(const char* name, const std::uint8_t* bytes, std::size_t size) {
    char temporary[256];
    errno = 0;
    for (int attempt = 0; attempt < 100 && g_outFile == nullptr; ++attempt) {
        if (!TemporaryName(name, attempt, temporary)) {
            return ENAMETOOLONG;
        }
        g_outFile = d88system::CreateNewFile(temporary);
        if (g_outFile == nullptr && errno != EEXIST) {
            break;
        }
    }
    if (g_outFile == nullptr) {
        return errno != 0 ? errno : EIO;
    }
    errno = 0;
    bool written = std::fwrite(bytes, 1, size, g_outFile) == size;
    int error = errno;
    if (std::fclose(g_outFile) != 0 && written) {
        written = false;
        error = errno;
    }
    g_outFile = nullptr;
    if (written) {
        error = d88system::RenameOver(temporary, name);
    } else if (error == 0) {
        error = EIO;
    }
    if (error != 0) {
        std::remove(temporary);
    }
    d88system::ForgetOnStop();
    return error;
}

}  // namespace

ItemOutcome CutItem(const PlanItem& item) {
    const char* name = item.name;
    const ItemOutcome outcome =
        d88plan::ReadItem(g_image, item, g_cutBuffer, d88plan::kCutBufferSize);
    if (outcome.result == ItemResult::kSkipped) {
        return outcome;
    }
    // Out before the file is started, so that a log shows it even when the
    // run is killed.
    std::printf("cutting ... %s\n", name);
    d88console::FlushOutput();
    const int error =
        ReplaceWith(name, g_cutBuffer + item.skip, static_cast<std::size_t>(item.length));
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
        incomplete += outcomes[i].result != ItemResult::kWhole ? 1 : 0;
        skipped += outcomes[i].result == ItemResult::kSkipped ? 1 : 0;
    }
    if (incomplete == 0) {
        return;
    }
    const d88console::ShellWord word(image);
    if (skipped == plan.count) {
        std::fprintf(out,
                     "d88cut: nothing was cut; %s may not be a D88 image; d88info %s tells why\n",
                     word.Text(), word.Text());
        return;
    }
    std::fputs("d88cut: not every item was cut whole:", out);
    const char* between = " ";
    for (std::int32_t i = 0; i < plan.count; ++i) {
        const ItemOutcome& outcome = outcomes[i];
        const char* name = plan.items[i].name;
        if (outcome.result == ItemResult::kSkipped) {
            std::fprintf(out, "%s%s skipped", between, name);
            if (earlier[i]) {
                std::fprintf(out, " (the %s here is from an earlier run)", name);
            }
        } else if (outcome.result == ItemResult::kShort) {
            std::fprintf(out, "%s%s cut short (%d of %d bytes read, the rest zeros)", between, name,
                         static_cast<int>(outcome.read), static_cast<int>(plan.items[i].length));
        } else {
            continue;
        }
        between = ", ";
    }
    std::fprintf(out, "; d88info %s tells why\n", word.Text());
}

}  // namespace d88cut
