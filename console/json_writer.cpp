#include "console/json_writer.h"

#include <cstdio>
#include <cstring>

#include "words/words.h"

namespace d88console {

void JsonWriter::Put(const char* bytes, std::size_t size) {
    sink(sinkContext, bytes, size);
}

void JsonWriter::Put(const char* text) {
    Put(text, std::strlen(text));
}

void JsonWriter::Indent(int indent) {
    static const char kSpaces[] = "                                ";
    for (int left = indent; left > 0; left -= 32) {
        Put(kSpaces, static_cast<std::size_t>(left < 32 ? left : 32));
    }
}

void JsonWriter::Member(const char* name) {
    if (!frames.empty()) {
        Frame& frame = frames.back();
        if (frame.onLines || (breakNext && frame.count > 0)) {
            Put(frame.count > 0 ? ",\n" : "\n");
            Indent(frame.indent);
        } else if (frame.count > 0) {
            Put(", ");
        }
        ++frame.count;
    }
    breakNext = false;
    if (name != nullptr) {
        Quoted(name, std::strlen(name));
        Put(": ");
    }
}

void JsonWriter::Begin(const char* name, bool onLines, bool array) {
    onLines = onLines && !allOnOneLine;
    Member(name);
    Put(array ? "[" : "{");
    const int line = frames.empty() ? 0 : frames.back().indent;
    frames.push_back({onLines, array, 0, line + (onLines ? 2 : 0)});
}

void JsonWriter::End(char close) {
    if (frames.empty()) {
        return;
    }
    const Frame frame = frames.back();
    frames.pop_back();
    // An object on lines closes on a line of its own; an array right after
    // its last element.
    if (frame.onLines && !frame.array && frame.count > 0) {
        Put("\n");
        Indent(frame.indent - 2);
    }
    Put(&close, 1);
    breakNext = false;
}

void JsonWriter::BeginObject(const char* name, bool onLines) {
    Begin(name, onLines, false);
}

void JsonWriter::EndObject() {
    End('}');
}

void JsonWriter::BeginArray(const char* name, bool onLines) {
    Begin(name, onLines, true);
}

void JsonWriter::EndArray() {
    End(']');
}

void JsonWriter::Break() {
    breakNext = !allOnOneLine;
}

void JsonWriter::String(const char* name, const char* text, std::size_t size) {
    Member(name);
    Quoted(text, size);
}

void JsonWriter::Quoted(const char* text, std::size_t size) {
    Put("\"");
    std::size_t plain = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char value = static_cast<unsigned char>(text[i]);
        if (value != '"' && value != '\\' && value >= 0x20 && value != 0x7F) {
            continue;
        }
        Put(text + plain, i - plain);
        char escape[8];
        if (value == '"' || value == '\\') {
            escape[0] = '\\';
            escape[1] = static_cast<char>(value);
            Put(escape, 2);
        } else {
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(value));
            Put(escape);
        }
        plain = i + 1;
    }
    Put(text + plain, size - plain);
    Put("\"");
}

void JsonWriter::String(const char* name, const char* text) {
    String(name, text, std::strlen(text));
}

void JsonWriter::StringOrNull(const char* name, const char* text) {
    if (text == nullptr) {
        Null(name);
    } else {
        String(name, text);
    }
}

void JsonWriter::Number(const char* name, long long value) {
    Member(name);
    // Without printf, which a report of many disks would call a million times.
    char digits[24];
    Put(digits, d88words::FormatNumber(value, digits));
}

void JsonWriter::Bool(const char* name, bool value) {
    Member(name);
    Put(value ? "true" : "false");
}

void JsonWriter::Null(const char* name) {
    Member(name);
    Put("null");
}

void JsonWriter::Finish() {
    Put("\n");
}

}  // namespace d88console
