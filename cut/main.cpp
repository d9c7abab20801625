/*
 * Hands the command line to RunD88Cut and returns its exit status.
 */
#include "cut/run_d88cut.h"

int main(int argc, char* argv[]) {
    return d88cut::RunD88Cut(argc, argv);
}
