// Turns words/en.po and words/ja.po into words/table.inc, the table the
// programs (and, through them, the page) are built with, after checking that the two files name the
// same codes in the same order, with the same English msgid, a translation for every one, and the
// same {placeholders}.
//
//   make_words SOURCE_DIR          fails when the table is not what the .po files make
//   make_words --write SOURCE_DIR  writes the table

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One msgctxt/msgid/msgstr group of a .po file. context holds the "group.code" key, and line is
// where its msgctxt stood.
struct Entry {
    std::string context;
    std::string id;
    std::string text;
    int line = 0;
};

// Returns false, so callers can report and fail in one return statement.
bool Fail(const std::string& message) {
    std::fprintf(stderr, "make_words: %s\n", message.c_str());
    return false;
}

// An unreadable or missing file gives an empty string, which ReadPo reports as unreadable and
// check mode treats as a stale table.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// The string of a line `keyword "..."` or `"..."`, with \" \\ \n undone.
bool Unquote(const std::string& line, std::size_t from, std::string& out) {
    const std::size_t open = line.find('"', from);
    if (open == std::string::npos || line.size() < open + 2 || line.back() != '"') {
        return false;
    }
    for (std::size_t i = open + 1; i + 1 < line.size(); ++i) {
        if (line[i] != '\\') {
            out += line[i];
            continue;
        }
        // A backslash just before the closing quote has no character to escape, so next is '\0'
        // and the line fails.
        const char next = i + 2 < line.size() ? line[++i] : '\0';
        if (next == 'n') {
            out += '\n';
        } else if (next == '"' || next == '\\') {
            out += next;
        } else {
            return false;
        }
    }
    return true;
}

// The entries of a .po file of msgctxt, msgid and msgstr lines, each string
// possibly continued on lines of its own; the header entry is left out.
bool ReadPo(const std::string& path, std::vector<Entry>& entries) {
    std::istringstream in(ReadFile(path));
    if (in.str().empty()) {
        return Fail("cannot read " + path);
    }
    std::string line;
    // The field that a bare "..." continuation line appends to. Comments and blank lines clear it,
    // so a continuation after them fails.
    std::string* open = nullptr;
    Entry entry;
    int number = 0;
    // Only an entry with a msgctxt is kept, so the header entry, whose empty msgid has no msgctxt,
    // is dropped.
    auto finish = [&]() {
        if (!entry.context.empty()) {
            entries.push_back(entry);
        }
        entry = Entry();
    };
    while (std::getline(in, line)) {
        ++number;
        const std::string where = path + ":" + std::to_string(number);
        if (line.empty() || line[0] == '#') {
            open = nullptr;
            continue;
        }
        // Every msgctxt starts a new entry, so the order of entries in the vector is the order in
        // the file.
        if (line.rfind("msgctxt ", 0) == 0) {
            finish();
            entry.line = number;
            open = &entry.context;
        } else if (line.rfind("msgid ", 0) == 0) {
            open = &entry.id;
        } else if (line.rfind("msgstr ", 0) == 0) {
            open = &entry.text;
        } else if (line[0] != '"' || open == nullptr) {
            return Fail(where + ": not a line of a .po file this reads");
        }
        // For a keyword line the search for the quote starts at the first space; a continuation
        // line is searched from its start.
        if (!Unquote(line, line[0] == '"' ? 0 : line.find(' '), *open)) {
            return Fail(where + ": a string must be one quoted line");
        }
    }
    finish();
    return true;
}

// Returns the set of names between each '{' and the next '}', so order and repeats do not matter.
// Example: "{n} of {total}" gives {n, total}, and a '{' with no '}' after it adds nothing.
std::set<std::string> Placeholders(const std::string& text) {
    std::set<std::string> names;
    for (std::size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at + 1)) {
        const std::size_t end = text.find('}', at);
        if (end != std::string::npos) {
            names.insert(text.substr(at + 1, end - at - 1));
        }
    }
    return names;
}

// Entries are paired by position, so the two files must list the codes in the same order.
bool Check(const std::vector<Entry>& english, const std::vector<Entry>& japanese) {
    if (english.size() != japanese.size()) {
        return Fail("en.po and ja.po hold a different number of codes");
    }
    std::set<std::string> seen;
    for (std::size_t i = 0; i < english.size(); ++i) {
        const Entry& en = english[i];
        const Entry& ja = japanese[i];
        const std::string code = en.context;
        if (ja.context != code) {
            return Fail("code " + code + " of en.po stands as " + ja.context + " in ja.po");
        }
        // The '.' is required because Table splits the code there into group and name.
        if (!seen.insert(code).second || code.find('.') == std::string::npos) {
            return Fail("code " + code + " is repeated or has no group");
        }
        if (ja.id != en.id) {
            return Fail("code " + code + ": ja.po's msgid is not en.po's");
        }
        if (en.text.empty() || ja.text.empty()) {
            return Fail("code " + code + " has no words in " + (en.text.empty() ? "en" : "ja"));
        }
        const std::set<std::string> names = Placeholders(en.id);
        // The msgid sets the expected names, and both translations must use exactly that set, no
        // more and no fewer.
        if (Placeholders(en.text) != names || Placeholders(ja.text) != names) {
            return Fail("code " + code + ": the placeholders differ from the msgid's");
        }
    }
    return true;
}

// A C string literal; bytes past ASCII as octal escapes, which cannot run
// into the characters after them.
std::string CString(const std::string& text) {
    std::string out = "\"";
    for (const char ch : text) {
        const unsigned char value = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (value < 0x20 || value >= 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%03o", value);
            out += escape;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

// Only an ASCII lowercase first letter changes. Example: the context "reason.otherSize" yields the
// identifier kReasonOtherSize.
std::string Capitalized(const std::string& text) {
    std::string out = text;
    if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') {
        out[0] = static_cast<char>(out[0] - 'a' + 'A');
    }
    return out;
}

std::string Table(const std::vector<Entry>& english, const std::vector<Entry>& japanese) {
    std::string out =
        "// Made by make_words from en.po and ja.po, beside this file; edit those.\n"
        "// WORD(identifier, group, code, English, Japanese)\n";
    for (std::size_t i = 0; i < english.size(); ++i) {
        const std::string& context = english[i].context;
        const std::size_t dot = context.find('.');
        const std::string group = context.substr(0, dot);
        const std::string code = context.substr(dot + 1);
        // The identifiers become the enumerators of Word in words.h, so table order fixes each
        // Word's value.
        out += "WORD(k" + Capitalized(group) + Capitalized(code) + ", " + CString(group) + ", " +
               CString(code) + ",\n     " + CString(english[i].text) + ",\n     " +
               CString(japanese[i].text) + ")\n";
    }
    return out;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Arguments are either the source directory alone, which checks the table, or --write followed
    // by the directory, which writes it. Bad usage exits with 2, and a failed read or check exits
    // with 1.
    const bool write = argc == 3 && std::string(argv[1]) == "--write";
    if (argc != 2 && !write) {
        std::fputs("Usage: make_words [--write] SOURCE_DIR\n", stderr);
        return 2;
    }
    const std::string source = argv[argc - 1];
    std::vector<Entry> english;
    std::vector<Entry> japanese;
    if (!ReadPo(source + "/words/en.po", english) || !ReadPo(source + "/words/ja.po", japanese) ||
        !Check(english, japanese)) {
        return 1;
    }
    const std::string path = source + "/words/table.inc";
    const std::string table = Table(english, japanese);
    if (write) {
        std::ofstream(path, std::ios::binary) << table;
    } else if (ReadFile(path) != table) {
        Fail(path + " is not what en.po and ja.po make; run make_words --write");
        return 1;
    }
    return 0;
}
