// A small JSON reader for the glTF files: the whole text is checked once and its values kept
// as a flat table of views into the text, so that a file that is not valid JSON is refused
// before anything of it is used, and no value costs more than a fixed few bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace exchange::json {

enum class Kind : std::uint8_t { null, boolean, number, string, array, object };

// A value of a document: its index in the table. The root is 0.
using Ref = std::uint32_t;

// More nesting or more values than any glTF file of a mesh of the capacity has: refused, so
// that the reader's stack and memory stay bounded whatever the input.
constexpr int MaxDepth = 64;
constexpr std::size_t MaxValues = 2'000'000;

class Document {
public:
    // Checks and indexes `text`, which must outlive the document. False with `offset` at the
    // byte where the text stops being JSON and `reason` in French.
    bool parse(std::string_view text, std::size_t& offset, std::string& reason);

    Kind kind(Ref value) const { return values[value].kind; }
    // The members of an object or the elements of an array, in file order: the first one
    // (== end(value) when there is none), then next(...) until end(value).
    Ref first(Ref value) const { return value + 1; }
    Ref next(Ref value) const { return values[value].end; }
    Ref end(Ref value) const { return values[value].end; }
    // The key of an object's member as written (escapes undecoded).
    std::string_view rawKey(Ref member) const;
    // The key decoded; compares as glTF's keys need, escapes included.
    bool keyIs(Ref member, std::string_view key) const;

    // The value as a number, false for a value of another kind. A number too large for a
    // double gives an infinity.
    bool number(Ref value, double& result) const;
    // The value as an integer of at most 2^53 in magnitude, false for any other value
    // (another kind, a fraction, a larger number).
    bool integer(Ref value, std::int64_t& result) const;
    // The value as a string with its escapes decoded (\u as UTF-8), false for another kind.
    bool string(Ref value, std::string& result) const;
    bool boolean(Ref value, bool& result) const;

private:
    struct Value {
        Kind kind = Kind::null;
        std::uint32_t end = 0; // one past the last value of its subtree
        std::uint32_t keyStart = 0, keyLength = 0;
        std::uint32_t textStart = 0, textLength = 0; // a string's text is without its quotes
    };
    std::string_view text;
    std::vector<Value> values;
    friend class Parser;
};

// Decodes the text between a string's quotes (already checked by the parser).
std::string decodeString(std::string_view raw);

} // namespace exchange::json
