/*
 * Checks a JSON text in one recursive descent and flattens it into a table in which a container
 * comes just before its contents. The parser stores only offsets for keys and scalars, so numbers
 * and escapes are converted later, when an accessor asks for them. Those accessors rely on the
 * checks made during the parse and do not repeat them: a Ref is usable only after parse has
 * returned true, and only while the text still exists. On failure the table is emptied, and the
 * byte offset and reason of the first error go back to the caller.
 */
#include "exchange/json.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace exchange::json {

// Walks the text with one cursor, position, which the scanning methods move forward and never
// back. Nothing resets the cursor or the recorded failure, so one instance serves one text. The
// class must stay directly in this namespace: Document's friend declaration names it there, and
// that is what opens the private Value type to it.
class Parser {
public:
    Parser(std::string_view inText, std::vector<Document::Value>& inValues)
        : text(inText), values(inValues) {}

    bool parseDocument(std::size_t& offset, std::string& reason) {
        skipBlanks();
        // The root has no key, hence the empty range. Blanks are skipped first because parseValue
        // expects the cursor on the value's first character; a blank text is reported as
        // truncated, at its end.
        if (!parseValue(0, 0, 0)) {
            offset = failedAt;
            reason = failure;
            return false;
        }
        skipBlanks();
        // One value is the whole document: in "{} 1" the object parses, then the 1 is refused here
        // with offset 3.
        if (position != text.size()) {
            offset = position;
            reason = "du texte suit la fin du JSON";
            return false;
        }
        return true;
    }

private:
    std::string_view text;
    std::vector<Document::Value>& values;
    std::size_t position = 0;
    std::size_t failedAt = 0;
    std::string failure;

    // Records the cursor as the error's place and returns false, so that a check can fail in one
    // statement. Callers that receive false pass it up without calling this again, which keeps the
    // innermost reason.
    bool fail(std::string reason) {
        failedAt = position;
        failure = std::move(reason);
        return false;
    }

    void skipBlanks() {
        // These four characters are JSON's only blanks; std::isspace would also let vertical tabs
        // and form feeds through.
        while (position < text.size() && (text[position] == ' ' || text[position] == '\t' ||
                                          text[position] == '\n' || text[position] == '\r'))
            ++position;
    }

    bool atEnd() const { return position >= text.size(); }

    // Adds a value and returns its index; the caller sets its end.
    bool addValue(Kind kind, std::uint32_t keyStart, std::uint32_t keyLength,
                  std::uint32_t& index) {
        // Checked before the table grows, which also keeps the index well within 32 bits.
        if (values.size() >= MaxValues)
            return fail("le JSON contient plus de valeurs qu'aucun maillage n'en demande");
        index = static_cast<std::uint32_t>(values.size());
        Document::Value value;
        value.kind = kind;
        value.keyStart = keyStart;
        value.keyLength = keyLength;
        values.push_back(value);
        return true;
    }

    // A string starting at the opening quote; its inside is [start, start + length).
    bool scanString(std::uint32_t& start, std::uint32_t& length) {
        ++position;
        start = static_cast<std::uint32_t>(position);
        while (true) {
            if (atEnd())
                return fail("une chaîne n'est pas fermée");
            // Without the unsigned conversion, the bytes of a UTF-8 character would be negative
            // where char is signed, and would be taken for control characters below.
            const auto c = static_cast<unsigned char>(text[position]);
            if (c == '"')
                break;
            if (c < 0x20)
                return fail("une chaîne contient un caractère de contrôle");
            // The character after the backslash is consumed here, so an escaped quote does not
            // close the string. Both branches leave the cursor on the last character of the
            // escape, and the common increment below steps past it.
            if (c == '\\') {
                ++position;
                if (atEnd())
                    return fail("une chaîne n'est pas fermée");
                const char e = text[position];
                if (e == 'u') {
                    for (int i = 0; i < 4; ++i) {
                        ++position;
                        if (atEnd() || !std::isxdigit(static_cast<unsigned char>(text[position])))
                            return fail("un échappement \\u n'a pas quatre chiffres");
                    }
                } else if (e != '"' && e != '\\' && e != '/' && e != 'b' && e != 'f' && e != 'n' &&
                           e != 'r' && e != 't') {
                    return fail("un échappement de chaîne est inconnu");
                }
            }
            ++position;
        }
        length = static_cast<std::uint32_t>(position - start);
        ++position;
        return true;
    }

    // Consumes a run of digits and returns false if there was none. It sets no reason: the caller
    // must call fail with its own.
    bool digits() {
        const std::size_t start = position;
        while (!atEnd() && text[position] >= '0' && text[position] <= '9')
            ++position;
        return position > start;
    }

    bool scanNumber() {
        if (text[position] == '-')
            ++position;
        if (atEnd())
            return fail("un nombre est incomplet");
        // A leading zero stands alone. In "01" the number ends after the 0, and the leftover 1 is
        // refused by whichever method looks for a separator or the end of the text.
        if (text[position] == '0')
            ++position;
        else if (!digits())
            return fail("une valeur est inconnue");
        if (!atEnd() && text[position] == '.') {
            ++position;
            if (!digits())
                return fail("un nombre est incomplet");
        }
        if (!atEnd() && (text[position] == 'e' || text[position] == 'E')) {
            ++position;
            if (!atEnd() && (text[position] == '+' || text[position] == '-'))
                ++position;
            if (!digits())
                return fail("un nombre est incomplet");
        }
        return true;
    }

    bool literal(std::string_view word) {
        // substr shortens itself at the end of the text, so a truncated "tru" compares unequal
        // instead of being read out of bounds.
        if (text.substr(position, word.size()) != word)
            return fail("une valeur est inconnue");
        position += word.size();
        return true;
    }

    // Adds the value before reading its contents, so a parent always has a smaller index than its
    // children. The key range comes from parseMembers; array elements and the root get an empty
    // one.
    bool parseValue(int depth, std::uint32_t keyStart, std::uint32_t keyLength) {
        if (atEnd())
            return fail("le JSON est tronqué");
        const char c = text[position];
        std::uint32_t index = 0;
        const std::size_t start = position;
        bool ok = true;
        if (c == '{' || c == '[') {
            // Only containers count towards the limit. The root is at depth 0, so 64 nested arrays
            // pass and the 65th is refused.
            if (depth >= MaxDepth)
                return fail("le JSON est imbriqué trop profondément");
            if (!addValue(c == '{' ? Kind::object : Kind::array, keyStart, keyLength, index))
                return false;
            // The recursion may grow the vector and move its entries, so this value is reached
            // again through index, never through a reference kept from before the call.
            ok = c == '{' ? parseMembers(depth) : parseElements(depth);
        } else if (c == '"') {
            if (!addValue(Kind::string, keyStart, keyLength, index))
                return false;
            std::uint32_t inside = 0, length = 0;
            ok = scanString(inside, length);
            values[index].textStart = inside;
            values[index].textLength = length;
        } else {
            Kind kind = Kind::number;
            if (c == 't' || c == 'f')
                kind = Kind::boolean;
            else if (c == 'n')
                kind = Kind::null;
            else if (c != '-' && (c < '0' || c > '9'))
                return fail("une valeur est inconnue");
            if (!addValue(kind, keyStart, keyLength, index))
                return false;
            if (kind == Kind::number)
                ok = scanNumber();
            else if (kind == Kind::null)
                ok = literal("null");
            else
                ok = literal(c == 't' ? "true" : "false");
            // The slice is taken after scanning, when the cursor is just past the scalar.
            // Containers leave these two fields at zero.
            values[index].textStart = static_cast<std::uint32_t>(start);
            values[index].textLength = static_cast<std::uint32_t>(position - start);
        }
        // All descendants are in the table by now, so its size is one past the subtree. For
        // {"a":[1,2],"b":3} the ends are 5, 4, 3, 4, 5: from member 1, next jumps to 4, then to 5,
        // the object's end. An empty container ends at its own index plus one, which equals first.
        values[index].end = static_cast<std::uint32_t>(values.size());
        return ok;
    }

    // Reads from the opening brace to just past the closing one. Duplicate keys are not looked
    // for: both members stay in the table, in file order.
    bool parseMembers(int depth) {
        ++position;
        skipBlanks();
        if (!atEnd() && text[position] == '}') {
            ++position;
            return true;
        }
        while (true) {
            // A comma leads back here, so the trailing one in {"a":1,} fails for want of a key.
            if (atEnd() || text[position] != '"')
                return fail("une clé d'objet manque");
            std::uint32_t keyStart = 0, keyLength = 0;
            if (!scanString(keyStart, keyLength))
                return false;
            skipBlanks();
            if (atEnd() || text[position] != ':')
                return fail("« : » manque après une clé");
            ++position;
            skipBlanks();
            if (!parseValue(depth + 1, keyStart, keyLength))
                return false;
            skipBlanks();
            if (atEnd())
                return fail("le JSON est tronqué");
            if (text[position] == '}') {
                ++position;
                return true;
            }
            if (text[position] != ',')
                return fail("« , » ou « } » manque dans un objet");
            ++position;
            skipBlanks();
        }
    }

    bool parseElements(int depth) {
        ++position;
        skipBlanks();
        if (!atEnd() && text[position] == ']') {
            ++position;
            return true;
        }
        while (true) {
            // After a comma a value is required: in [1,] the closing bracket reaches parseValue,
            // which refuses it as unknown.
            if (!parseValue(depth + 1, 0, 0))
                return false;
            skipBlanks();
            if (atEnd())
                return fail("le JSON est tronqué");
            if (text[position] == ']') {
                ++position;
                return true;
            }
            if (text[position] != ',')
                return fail("« , » ou « ] » manque dans un tableau");
            ++position;
            skipBlanks();
        }
    }
};

bool Document::parse(std::string_view inText, std::size_t& offset, std::string& reason) {
    text = inText;
    values.clear();
    // Offsets are kept in 32 bits.
    if (inText.size() >= 0xFFFFFFFFu) {
        offset = 0;
        reason = "le JSON est trop grand";
        return false;
    }
    Parser parser(inText, values);
    if (!parser.parseDocument(offset, reason)) {
        // Drops the values read before the error, so that a partial table cannot be mistaken for a
        // document.
        values.clear();
        return false;
    }
    return true;
}

std::string_view Document::rawKey(Ref member) const {
    return text.substr(values[member].keyStart, values[member].keyLength);
}

bool Document::keyIs(Ref member, std::string_view key) const {
    const std::string_view raw = rawKey(member);
    if (raw.find('\\') == std::string_view::npos)
        return raw == key;
    return decodeString(raw) == key;
}

namespace {

// Roughly the power of ten of a number the parser checked: enough to tell a number too large
// for a double from one too small.
long decimalMagnitude(std::string_view number) {
    long magnitude = 0;
    std::size_t i = number.front() == '-' ? 1 : 0;
    bool leading = true;
    bool fraction = false;
    for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
        if (number[i] == '.') {
            fraction = true;
        } else if (leading && number[i] == '0') {
            if (fraction)
                --magnitude;
        } else {
            // The first nonzero digit after the point settles the magnitude; later decimals do not
            // change it.
            if (leading && fraction)
                break;
            leading = false;
            if (!fraction)
                ++magnitude;
        }
    }
    // The loop above may have stopped inside the fraction, so the remaining digits are passed to
    // reach the exponent.
    while (i < number.size() && number[i] != 'e' && number[i] != 'E')
        ++i;
    if (i < number.size()) {
        long exponent = 0;
        const bool negative = number[i + 1] == '-';
        // The sign is skipped as a non-digit. Capping at each step keeps a very long exponent from
        // overflowing long.
        for (std::size_t k = i + 1; k < number.size(); ++k)
            if (number[k] >= '0' && number[k] <= '9')
                exponent = std::min(exponent * 10 + (number[k] - '0'), 100000L);
        magnitude += negative ? -exponent : exponent;
    }
    return magnitude;
}

} // namespace

bool Document::number(Ref value, double& result) const {
    if (values[value].kind != Kind::number)
        return false;
    const char* start = text.data() + values[value].textStart;
    const char* stop = start + values[value].textLength;
    const auto [end, problem] = std::from_chars(start, stop, result);
    // from_chars reports overflow and underflow with the same error and leaves result unset, so
    // the text itself has to tell them apart: 1e400 has magnitude 401 and becomes infinity, 1e-400
    // has -399 and becomes zero.
    if (problem == std::errc::result_out_of_range && end == stop) {
        result = decimalMagnitude(std::string_view(start, values[value].textLength)) > 0 ? HUGE_VAL
                                                                                         : 0.0;
        if (*start == '-')
            result = -result;
        return true;
    }
    return problem == std::errc() && end == stop;
}

bool Document::integer(Ref value, std::int64_t& result) const {
    double number = 0;
    // The local variable hides the method of the same name, hence the explicit this.
    if (!this->number(value, number))
        return false;
    constexpr double Limit = 9007199254740992.0; // 2^53
    // Judges the value, not its spelling: 1e3 and 2.0 are integers. The negated comparison also
    // turns away infinities, and the limit keeps the cast below within the range of int64.
    if (!(std::fabs(number) <= Limit) || std::trunc(number) != number)
        return false;
    result = static_cast<std::int64_t>(number);
    return true;
}

bool Document::string(Ref value, std::string& result) const {
    if (values[value].kind != Kind::string)
        return false;
    result = decodeString(text.substr(values[value].textStart, values[value].textLength));
    return true;
}

bool Document::boolean(Ref value, bool& result) const {
    if (values[value].kind != Kind::boolean)
        return false;
    // The parser has matched the whole word, so its first letter is enough.
    result = text[values[value].textStart] == 't';
    return true;
}

namespace {

// Expects a hexadecimal digit: anything outside 0-9 and a-f is computed as if it were A-F.
unsigned hexValue(char c) {
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<unsigned>(c - 'a' + 10);
    return static_cast<unsigned>(c - 'A' + 10);
}

// Appends one code point in one to four bytes, six bits per continuation byte: 0xE9 becomes C3 A9.
// A lone surrogate takes the three-byte form.
void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

std::string decodeString(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\' || i + 1 >= raw.size()) {
            out += raw[i];
            continue;
        }
        const char e = raw[++i];
        switch (e) {
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'u': {
            // i is on the u here, and its four digits must fit before the end; otherwise what was
            // decoded so far is returned.
            if (i + 4 >= raw.size())
                return out;
            std::uint32_t code = 0;
            for (std::size_t k = 1; k <= 4; ++k)
                code = code * 16 + hexValue(raw[i + k]);
            i += 4;
            // A pair of surrogates is one character; a lone one is kept as it is written.
            if (code >= 0xD800 && code < 0xDC00 && i + 6 < raw.size() &&
                raw.substr(i + 1, 2) == "\\u") {
                std::uint32_t low = 0;
                for (std::size_t k = 3; k <= 6; ++k)
                    low = low * 16 + hexValue(raw[i + k]);
                if (low >= 0xDC00 && low < 0xE000) {
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    i += 6;
                }
            }
            appendUtf8(out, code);
            break;
        }
        default: // " \ /
            out += e;
            break;
        }
    }
    return out;
}

} // namespace exchange::json
