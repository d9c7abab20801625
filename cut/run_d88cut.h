#pragma once
// d88cut's entry point apart from its main, so that the web page's single
// program can run it too.

namespace d88cut {

int RunD88Cut(int argc, char* argv[]);

}  // namespace d88cut
