/*
 * Runs d88cut by passing the whole command line to RunD88Cut and returning its exit status.
 */
#include "tool/programs.h"

int main(int argc, char* argv[]) {
    return RunD88Cut(argc, argv);
}
