#pragma once
// d88put: puts the items' files of the current folder back into a copy of
// a D88 image.

namespace d88put {

// The whole program, as main runs it; the page runs it too.
int RunD88Put(int argc, char* argv[]);

}  // namespace d88put
