#pragma once
// d88info's entry point apart from its main, so that the web page's single
// program can run it too.

namespace d88info {

int RunD88Info(int argc, char* argv[]);

}  // namespace d88info
