// ItemSectors as a list, in an object file of its own: d88cut never links
// it, and so never needs the C++ runtime's allocator.
#include "plan/plan.h"

namespace d88plan {

std::vector<d88image::SectorAddress> ItemSectorList(const PlanItem& item) {
    std::vector<d88image::SectorAddress> sectors(
        static_cast<std::size_t>(ItemSectors(item, 0, nullptr, 0)));
    ItemSectors(item, 0, sectors.data(), static_cast<std::int32_t>(sectors.size()));
    return sectors;
}

}  // namespace d88plan
