// Writes the odd images that the web page's test opens, beside the sample:
// each shows the page something the sample does not.

#include <cstdio>
#include <string>

#include "builder/d88_builder.h"

using namespace d88builder;

namespace {

// Every mark the picture shows, on sectors that d88cut reads: a CRC error,
// deleted data, FM, a foreign ID, a repeated ID, a short record and a
// missing one.
Disk MarkedDisk() {
    Disk disk = PlanDisk();
    disk.name = "MARKS";
    FindSector(disk, 2, 3)->status = 0xB0;
    FindSector(disk, 2, 4)->deleted = 0x10;
    FindSector(disk, 2, 4)->status = 0x10;
    FindSector(disk, 3, 5)->density = 0x40;
    FindSector(disk, 4, 6)->c = 9;
    disk.tracks[5].push_back(*FindSector(disk, 5, 7));
    Sector* shortRecord = FindSector(disk, 28, 2);
    shortRecord->data.resize(100);
    RemoveSector(disk, 29, 1);
    return disk;
}

// A name in Shift_JIS: "ディスク①表" (an NEC sign, and a 0x5C trail byte).
Disk JapaneseName() {
    Disk disk = PlanDisk();
    disk.name = "\x83\x66\x83\x42\x83\x58\x83\x4E\x87\x40\x95\x5C";
    return disk;
}

Disk Blank() {
    Disk disk = PlanDisk();
    for (auto& [index, track] : disk.tracks) {
        for (Sector& sector : track) {
            sector.data.assign(sector.data.size(), 0xE5);
        }
    }
    return disk;
}

std::vector<Disk> SixtyFourDisks() {
    std::vector<Disk> disks(64);
    disks[0] = PlanDisk();
    for (std::size_t i = 1; i < disks.size(); ++i) {
        disks[i].name = "DISK " + std::to_string(i);
        disks[i].tracks[0] = StandardTrack(0);
    }
    return disks;
}

// A 1x1 PNG: a picture chosen by mistake.
const Bytes kPng = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
    0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78,
    0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF, 0x89, 0x99,
    0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82,
};

// Disk 0 unformatted, as a new disk is; disk 1 holds the items.
Bytes TwoDisks() {
    Disk empty;
    empty.name = "EMPTY";
    return BuildImage({empty, PlanDisk()});
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: make_web_images FOLDER\n");
        return 1;
    }
    const std::string folder = argv[1];
    const Bytes plan = BuildDisk(PlanDisk());
    const struct {
        const char* name;
        Bytes bytes;
    } images[] = {
        {"marks.d88", BuildDisk(MarkedDisk())},
        {"japanese.d88", BuildDisk(JapaneseName())},
        {"blank.d88", BuildDisk(Blank())},
        {"64-disks.d88", BuildImage(SixtyFourDisks())},
        {"two-disks.d88", TwoDisks()},
        {"cut-short.d88",
         Bytes(plan.begin(), plan.begin() + static_cast<std::ptrdiff_t>(plan.size() / 2 + 7))},
        {"endless-walk.d88", HostileImage(4096, Hostile::kEndlessWalk)},
        {"2hd.d88", TwoHdUnder2dMedia()},
        {"blank-slots.d88", BlankTrackSlots()},
        {"picture.png", kPng},
        {"empty.d88", {}},
    };
    for (const auto& image : images) {
        if (!SaveFile(folder + "/" + image.name, image.bytes)) {
            std::perror(image.name);
            return 1;
        }
    }
    return 0;
}
