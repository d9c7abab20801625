#include "info/run_d88info.h"

int main(int argc, char* argv[]) {
    return d88info::RunD88Info(argc, argv);
}
