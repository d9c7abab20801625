#pragma once
// The d88info fuzzer's check of a JSON document, in a file of its own that
// is built without coverage: the parser and the validator are the test's,
// not the code under test, and following their branches would only slow the
// fuzzer down.

#include <cstddef>

// Whether the text parses as JSON, is valid against d88info's schema, and
// holds `disks` disks and 12 items.
bool JsonHoldsTheReport(const char* json, std::size_t length, std::size_t disks);
