// Paths in a folder, the same on every system: Windows takes '/' as POSIX
// systems do.
#include <cstdio>
#include <cstring>

#include "system/system.h"

namespace d88system {

bool InFolder(const char* folder, const char* name, char* path, std::size_t room) {
    if (folder == nullptr || folder[0] == '\0') {
        return std::snprintf(path, room, "%s", name) < static_cast<int>(room);
    }
    // A folder that ends in a separator already has one.
    const std::size_t length = std::strlen(folder);
    const bool ended = FolderLength(folder) == length;
    const int size = std::snprintf(path, room, "%s%s%s", folder, ended ? "" : "/", name);
    return size >= 0 && static_cast<std::size_t>(size) < room;
}

}  // namespace d88system
