#include "info/run_d88info.h"

#include "system/system.h"

int main(int argc, char* argv[]) {
    // Windows passes the arguments as UTF-16: taken so, a path is right in
    // whatever code page the program runs.
    const d88system::Utf8Arguments arguments(argc, argv);
    return d88info::RunD88Info(arguments.Count(), arguments.Values());
}
