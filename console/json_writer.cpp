/*
 * Writes JSON by holding a stack of frames, one for each open container, innermost last. Each
 * public call gathers its bytes in a Piece, a 256-byte buffer on the stack that passes them to the
 * sink when it is full and when it is destroyed. Member writes the comma, line break and indent
 * before every value from the innermost frame and any pending Break. Begin pushes a frame and End
 * pops one, so calls must nest, and Finish comes after the outermost End.
 */
#include "console/json_writer.h"

#include <cstdio>
#include <cstring>

#include "words/words.h"

namespace d88console {

class JsonWriter::Piece {
public:
    explicit Piece(JsonWriter& to) : writer(to) {}
    ~Piece() { Flush(); }
    Piece(const Piece&) = delete;
    Piece& operator=(const Piece&) = delete;

    void Add(const char* bytes, std::size_t size) {
        // Bytes that do not fit in the space left are preceded by a flush of what is gathered,
        // which keeps the order. A run larger than the whole buffer goes straight to the sink and
        // is not copied.
        if (size > sizeof gathered - used) {
            Flush();
            if (size > sizeof gathered) {
                writer.Put(bytes, size);
                return;
            }
        }
        std::memcpy(gathered + used, bytes, size);
        used += size;
    }
    void Add(const char* text) { Add(text, std::strlen(text)); }
    void Add(char byte) {
        if (used == sizeof gathered) {
            Flush();
        }
        gathered[used++] = byte;
    }
    // The text in quotes, escaped where JSON wants it: `size` bytes, or up
    // to its zero when `size` is kToZero. Copied as it is checked, in one
    // pass, for the many names and strings of a large report.
    static constexpr std::size_t kToZero = ~std::size_t{0};
    void AddQuoted(const char* text, std::size_t size) {
        Add('"');
        for (std::size_t i = 0; size == kToZero ? text[i] != '\0' : i < size; ++i) {
            const unsigned char value = static_cast<unsigned char>(text[i]);
            // Bytes of 0x80 and above are not escaped, so UTF-8 sequences are copied as they are.
            if (value == '"' || value == '\\' || value < 0x20 || value == 0x7F) {
                AddEscape(value);
                continue;
            }
            // Add(text[i]) spelled out: built for size, as the page is, it
            // stays a call, and a large report takes a fifth longer.
            if (used == sizeof gathered) {
                Flush();
            }
            gathered[used++] = text[i];
        }
        Add('"');
    }

private:
    void AddEscape(unsigned char value) {
        char escape[8];
        if (value == '"' || value == '\\') {
            escape[0] = '\\';
            escape[1] = static_cast<char>(value);
            Add(escape, 2);
        } else {
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(value));
            Add(escape);
        }
    }

    void Flush() {
        if (used > 0) {
            writer.Put(gathered, used);
            used = 0;
        }
    }

    JsonWriter& writer;
    char gathered[256];
    std::size_t used = 0;
};

void JsonWriter::Put(const char* bytes, std::size_t size) {
    sink(sinkContext, bytes, size);
}

void JsonWriter::Indent(Piece& piece, int indent) {
    static const char kSpaces[] = "                                ";
    // Spaces go out in runs of at most 32, so an indent of 70 adds 32, then 32, then 6.
    for (int left = indent; left > 0; left -= 32) {
        piece.Add(kSpaces, static_cast<std::size_t>(left < 32 ? left : 32));
    }
}

void JsonWriter::Member(Piece& piece, const char* name) {
    if (!frames.empty()) {
        Frame& frame = frames.back();
        // In a container on lines, the first member gets "\n" and the indent, and each later one
        // ",\n". In any other container, a pending Break turns a later member's ", " into ",\n" at
        // the frame's indent.
        if (frame.onLines || (breakNext && frame.count > 0)) {
            piece.Add(frame.count > 0 ? ",\n" : "\n");
            Indent(piece, frame.indent);
        } else if (frame.count > 0) {
            piece.Add(", ", 2);
        }
        ++frame.count;
    }
    // Cleared after every value, so a Break reaches only the next one. At the top level, with no
    // frame open, nothing comes before the value.
    breakNext = false;
    if (name != nullptr) {
        piece.AddQuoted(name, Piece::kToZero);
        piece.Add(": ", 2);
    }
}

void JsonWriter::Begin(const char* name, bool onLines, bool array) {
    onLines = onLines && !allOnOneLine;
    Piece piece(*this);
    Member(piece, name);
    piece.Add(array ? "[" : "{", 1);
    // A container on lines sets its members 2 deeper than its parent. Inside one at indent 2, its
    // members go at 4; any other container keeps its parent's indent.
    const int line = frames.empty() ? 0 : frames.back().indent;
    frames.push_back({onLines, array, 0, line + (onLines ? 2 : 0)});
}

void JsonWriter::End(char close) {
    if (frames.empty()) {
        return;
    }
    // The frame is copied before pop_back destroys it. An empty container on lines closes at once,
    // as "{}".
    const Frame frame = frames.back();
    frames.pop_back();
    Piece piece(*this);
    // An object on lines closes on a line of its own; an array right after
    // its last element.
    if (frame.onLines && !frame.array && frame.count > 0) {
        piece.Add("\n", 1);
        Indent(piece, frame.indent - 2);
    }
    piece.Add(&close, 1);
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
    Piece piece(*this);
    Member(piece, name);
    piece.AddQuoted(text, size);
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
    Piece piece(*this);
    Member(piece, name);
    // Without printf, which a report of many disks would call a million times.
    char digits[24];
    piece.Add(digits, d88words::FormatNumber(value, digits));
}

void JsonWriter::Bool(const char* name, bool value) {
    Piece piece(*this);
    Member(piece, name);
    piece.Add(value ? "true" : "false");
}

void JsonWriter::Null(const char* name) {
    Piece piece(*this);
    Member(piece, name);
    piece.Add("null", 4);
}

void JsonWriter::Finish() {
    Put("\n", 1);
}

}  // namespace d88console
