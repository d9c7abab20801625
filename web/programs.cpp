// The web page's one program: d88cut or d88info, named by the first
// argument, and `plan`, which lists the sectors each item reads so that the
// page can mark them in its picture of the disk.

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "image/d88image.h"
#include "tool/console.h"
#include "tool/item.h"
#include "tool/plan.h"
#include "tool/programs.h"

namespace {

// [{"name": "PROG", "sectors": [[track, c, h, r, n], ...]}, ...]
int PrintPlan() {
    d88image::D88Image image;
    image.SetSectorRange(d88image::kFirstSector, d88image::kLastSector);
    const Plan plan = MakePlan();
    std::fputs("[", stdout);
    for (std::int32_t i = 0; i < plan.count; ++i) {
        const PlanItem& item = plan.items[i];
        std::printf("%s{\"name\": \"%s\", \"sectors\": [", i == 0 ? "" : ", ", item.name);
        d88image::SectorAddress at = {item.track, item.c, item.h, item.r, item.n};
        const std::int32_t count = SectorCount(item);
        for (std::int32_t k = 0; k < count; ++k) {
            std::printf("%s[%d, %d, %d, %d, %d]", k == 0 ? "" : ", ", static_cast<int>(at.track),
                        static_cast<int>(at.c), static_cast<int>(at.h), static_cast<int>(at.r),
                        static_cast<int>(at.n));
            at = image.NextSector(at);
        }
        std::fputs("]}", stdout);
    }
    std::fputs("]\n", stdout);
    return FinishOutput("plan") ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc >= 2 && std::strcmp(argv[1], "d88cut") == 0) {
        return RunD88Cut(argc - 1, argv + 1);
    }
    if (argc >= 2 && std::strcmp(argv[1], "d88info") == 0) {
        return RunD88Info(argc - 1, argv + 1);
    }
    if (argc == 2 && std::strcmp(argv[1], "plan") == 0) {
        return PrintPlan();
    }
    std::fputs("Usage: d88cut-web d88cut|d88info ARGUMENTS, or d88cut-web plan\n", stderr);
    return 2;
}
