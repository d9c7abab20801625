/*
 * Runs d88put on the command line; its status becomes the process's exit code.
 */
#include "put/run_d88put.h"

int main(int argc, char* argv[]) {
    return d88put::RunD88Put(argc, argv);
}
