// The web page's one program: d88cut or d88info, named by the first
// argument.

#include <cstdio>
#include <cstring>

#include "info/run_d88info.h"
#include "tool/run_d88cut.h"

int main(int argc, char* argv[]) {
    if (argc >= 2 && std::strcmp(argv[1], "d88cut") == 0) {
        return d88cut::RunD88Cut(argc - 1, argv + 1);
    }
    if (argc >= 2 && std::strcmp(argv[1], "d88info") == 0) {
        return d88info::RunD88Info(argc - 1, argv + 1);
    }
    std::fputs("Usage: d88cut-web d88cut|d88info ARGUMENTS\n", stderr);
    return 2;
}
