#pragma once
// The one writer of JSON (RFC 8259, UTF-8): a program says which objects,
// arrays and values to write, and the writer spells the names, commas,
// indents and escapes, as util-linux's jsonwrt does.
//
// A container opened "on lines" puts each member or element on a line of
// its own, one step in; any other keeps them on its line, ", " between,
// until Break() starts the next member on a new line at the indent of the
// line the container began on.

#include <cstddef>
#include <vector>

namespace d88console {

class JsonWriter {
public:
    using Sink = void (*)(void* context, const char* bytes, std::size_t size);
    // `oneLine`: the whole document on one line, whatever the containers
    // ask, as JSON Lines wants it.
    JsonWriter(Sink put, void* context, bool oneLine = false)
        : sink(put), sinkContext(context), allOnOneLine(oneLine) {}

    // `name` is the member's name inside an object, null inside an array or
    // for the document itself.
    void BeginObject(const char* name = nullptr, bool onLines = false);
    void EndObject();
    void BeginArray(const char* name = nullptr, bool onLines = false);
    void EndArray();
    void Break();

    // UTF-8 text, every control character escaped.
    void String(const char* name, const char* text, std::size_t size);
    void String(const char* name, const char* text);
    // A string, or null for a null text.
    void StringOrNull(const char* name, const char* text);
    void Number(const char* name, long long value);
    void Bool(const char* name, bool value);
    void Null(const char* name);

    // Ends the document with a line feed.
    void Finish();

private:
    struct Frame {
        bool onLines;
        bool array;
        int count;
        // Where a member on a line of its own starts.
        int indent;
    };

    // What one call writes, gathered so that the sink is called once.
    class Piece;

    void Put(const char* bytes, std::size_t size);
    void Indent(Piece& piece, int indent);
    // The comma, line break and indent before a value, and its name.
    void Member(Piece& piece, const char* name);
    void Begin(const char* name, bool onLines, bool array);
    void End(char close);

    Sink sink;
    void* sinkContext;
    // The containers open, the innermost last.
    std::vector<Frame> frames;
    bool breakNext = false;
    bool allOnOneLine;
};

}  // namespace d88console
