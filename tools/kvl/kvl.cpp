// Helpers shared by every area's commands.
#include "kvl.h"

#include <cassert>
#include <charconv>
#include <cmath>

namespace kvl {

// Wraps the text as a usage error; badArgument also borrows its message for the tail of its own.
Outcome wrongArguments(const Command& command) {
    std::string reason = "usage: ";
    reason += command.name;
    // A command with no arguments reads "usage: NAME", without a trailing blank.
    if (!command.usage.empty()) {
        reason += ' ';
        reason += command.usage;
    }
    return usageError(std::move(reason));
}

Outcome badArgument(const Command& command, Words arguments, std::size_t index,
                    std::string_view reason) {
    assert(index < arguments.size());
    // The count is off by two because words are counted from 1 and the command's name is word 1:
    // arguments[0] is word 2 of the line.
    std::string text = "word " + std::to_string(index + 2) + " \"";
    text += arguments[index];
    text += "\" ";
    text += reason;
    text += "; ";
    text += wrongArguments(command).message;
    return usageError(std::move(text));
}

// Parses the word a second time, only to learn why parseInt refused it. 99999999999 is read to its
// end but overflows, so it "is out of range"; 12x stops at the x and "is not a whole number".
Outcome notAnInt(const Command& command, Words arguments, std::size_t index) {
    const std::string_view word = arguments[index];
    int value = 0;
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, value);
    const bool tooLarge = !word.empty() && stop == end && error == std::errc::result_out_of_range;
    return badArgument(command, arguments, index,
                       tooLarge ? "is out of range" : "is not a whole number");
}

Outcome notADouble(const Command& command, Words arguments, std::size_t index) {
    std::string_view word = arguments[index];
    // Drops the same '+' as parseDouble, so both judge the same text. Only this local view
    // shrinks; badArgument still quotes the word as written.
    if (!word.empty() && word.front() == '+')
        word.remove_prefix(1);
    double value = 0;
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, value);
    std::string_view reason = "is not a number";
    // A word read to its end was a number in form: 1e999 is out of range, while inf and nan parse
    // without error and so are "not a finite number".
    if (!word.empty() && stop == end)
        reason =
            error == std::errc::result_out_of_range ? "is out of range" : "is not a finite number";
    return badArgument(command, arguments, index, reason);
}

Outcome indexOutside(std::string_view what, long long index, int count) {
    std::string reason(what);
    reason += ' ';
    reason += std::to_string(index);
    // Without this case a count of 0 would print the range 0..-1. A count of 3 prints 0..2.
    if (count <= 0)
        reason += " outside an empty table";
    else
        reason += " outside 0.." + std::to_string(count - 1);
    return usageError(std::move(reason));
}

std::optional<int> parseInt(std::string_view word) {
    int value = 0;
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, value);
    // Testing stop against end refuses trailing text: 12x parses as 12 but stops one character
    // early.
    if (word.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

std::optional<double> parseDouble(std::string_view word) {
    // from_chars takes no leading '+'; a script may well write one.
    if (!word.empty() && word.front() == '+')
        word.remove_prefix(1);
    double value = 0;
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, value);
    // Infinities and NaN would reach the model as coordinates no view can draw.
    if (word.empty() || error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string formatGeneral(double value, int precision) {
    // to_chars writes no terminating zero, so the string is built from the start and result.ptr.
    // At precision 17 the longest text, such as -1.2345678901234567e-308, takes 24 characters.
    char text[64];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, precision);
    return std::string(text, result.ptr);
}

std::string formatFixed(double value, int precision) {
    // Fixed notation spells out every integer digit, up to 309 for the largest double. With sign
    // and point that leaves 89 places for decimals.
    char text[400];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, precision);
    return std::string(text, result.ptr);
}

namespace {

// '\r' counts as a blank, so a script with CRLF line ends leaves no stray character on its last
// word. runLine uses the same set to find the first word.
constexpr std::string_view Blanks = " \t\r\f\v";

bool isBlank(char c) {
    return Blanks.find(c) != std::string_view::npos;
}

} // namespace

// One index moves through the line; each round skips blanks and takes one word. On an error the
// words already found stay in the result, so callers must look at error first.
SplitLine splitWords(std::string_view line) {
    SplitLine split;
    std::size_t i = 0;
    for (;;) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        if (i == line.size())
            return split;
        // Taken before the word is added, so an error names the word being read.
        const std::string wordNumber = "word " + std::to_string(split.words.size() + 1);
        // Only a quote at the start of a word opens quoting: a"b c" splits into a"b and c".
        if (line[i] != '"') {
            const std::size_t start = i;
            while (i < line.size() && !isBlank(line[i]))
                ++i;
            split.words.emplace_back(line.substr(start, i - start));
            continue;
        }
        std::string word;
        bool closed = false;
        // Each character is consumed before it is tested, so after the closing quote i stands just
        // past it, where the check for following text looks.
        for (++i; i < line.size();) {
            const char c = line[i++];
            if (c == '"') {
                closed = true;
                break;
            }
            // A backslash before any other character is kept, so "C:\dir" needs no doubling.
            if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\'))
                word += line[i++];
            else
                word += c;
        }
        if (!closed) {
            split.error = wordNumber + ": no closing quote";
            return split;
        }
        if (i < line.size() && !isBlank(line[i])) {
            split.error = wordNumber + ": text right after the closing quote";
            return split;
        }
        // A pair of quotes with nothing between them adds an empty word.
        split.words.push_back(std::move(word));
    }
}

const Command& findCommand(std::span<const Command> table, std::string_view name) {
    for (const Command& command : table)
        if (command.name == name)
            return command;
    assert(false && "every command names itself");
    return table.front();
}

const Command* lookUpCommand(std::string_view name) {
    // The areas are searched in this order, so the first match wins if two share a name. The
    // pointer is to the table's own entry, not into the temporary list of spans.
    for (const auto& area : {sceneCommands(), viewCommands(), renderCommands(), exchangeCommands()})
        for (const Command& command : area)
            if (command.name == name)
                return &command;
    return nullptr;
}

Outcome runLine(std::string_view line) {
    // A line that gets past this test has a non-blank character, so a successful split yields at
    // least one word and words.front() exists.
    const std::size_t first = line.find_first_not_of(Blanks);
    if (first == std::string_view::npos || line[first] == '#')
        return ok();
    const SplitLine split = splitWords(line);
    if (!split.error.empty())
        return usageError(split.error);
    // These views point into split.words, so they last only until this function returns; a command
    // that keeps a word must copy it.
    const std::vector<std::string_view> words(split.words.begin(), split.words.end());
    const Command* command = lookUpCommand(words.front());
    if (command == nullptr)
        return usageError("unknown command " + split.words.front());
    return command->run(Words(words).subspan(1));
}

} // namespace kvl
