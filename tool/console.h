#pragma once
// What d88cut and d88info share at the console.

#include <cstdio>

// The name for the usage line: the program's path as it was called, or
// `fallback` when the process was given none.
const char* ProgramName(int argc, char* const argv[], const char* fallback);

// Flushes standard output at the end of a run. When anything written to it
// was lost, says so on standard error as "PROGRAM: cannot write the output:
// reason" and returns false.
bool FinishOutput(const char* program);
// The same for any stream: a write that failed earlier fails the run even
// when the flush now succeeds.
bool FinishStream(const char* program, std::FILE* stream);

// True for a console that no other process shares: one that Windows opened
// for this program alone, as when it is started from Explorer, and that
// would close the moment the program ends.
bool OwnsItsConsole(int consoleProcesses);

// When the program owns its console, says on that console where the files
// went (when it wrote any) and waits for Enter, so the window stays until
// its lines are read.
void WaitIfConsoleOfItsOwn(const char* program, bool wroteFiles);
