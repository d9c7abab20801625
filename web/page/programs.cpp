// The web page's one program: d88cut, d88info or d88put, named by the first
// argument; or `words`, which gives the page the programs' word table.

#include <cstdio>
#include <cstring>

#include "console/json_writer.h"
#include "cut/run_d88cut.h"
#include "info/run_d88info.h"
#include "put/run_d88put.h"
#include "words/words.h"

namespace {

void ToStdout(void*, const char* bytes, std::size_t size) {
    std::fwrite(bytes, 1, size, stdout);
}

// {"en": {"group.code": "words", ...}, "ja": {...}}: the same table, so
// the page says each thing in the programs' words.
int PrintWords() {
    d88console::JsonWriter json(ToStdout, nullptr);
    json.BeginObject();
    for (const auto language : {d88words::Language::kEnglish, d88words::Language::kJapanese}) {
        json.BeginObject(language == d88words::Language::kEnglish ? "en" : "ja");
        for (int i = 0; i < d88words::kWordCount; ++i) {
            const auto word = static_cast<d88words::Word>(i);
            char code[64];
            std::snprintf(code, sizeof code, "%s.%s", d88words::GroupOf(word),
                          d88words::CodeOf(word));
            json.String(code, d88words::Template(language, word));
        }
        json.EndObject();
    }
    json.EndObject();
    json.Finish();
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int Run(int argc, char* argv[]) {
    if (argc >= 2 && std::strcmp(argv[1], "d88cut") == 0) {
        return d88cut::RunD88Cut(argc - 1, argv + 1);
    }
    if (argc >= 2 && std::strcmp(argv[1], "d88info") == 0) {
        return d88info::RunD88Info(argc - 1, argv + 1);
    }
    if (argc >= 2 && std::strcmp(argv[1], "d88put") == 0) {
        return d88put::RunD88Put(argc - 1, argv + 1);
    }
    if (argc == 2 && std::strcmp(argv[1], "words") == 0) {
        return PrintWords();
    }
    std::fputs("Usage: d88cut-web d88cut|d88info|d88put ARGUMENTS | words\n", stderr);
    return 2;
}

}  // namespace

// What a run prints goes to /output, both streams in the order they are
// written, as on a console: the page keeps each write whole, where a call
// for each byte would take seconds for a large report.
int main(int argc, char* argv[]) {
    // Each appends, so that neither writes over the other.
    if (std::freopen("/output", "ab", stdout) == nullptr ||
        std::freopen("/output", "ab", stderr) == nullptr) {
        return 2;
    }
    const int status = Run(argc, argv);
    std::fflush(stdout);
    return status;
}
