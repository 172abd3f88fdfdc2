// Helpers shared by every area's commands.
#include "kvl.h"

#include <cassert>
#include <charconv>
#include <cmath>

namespace kvl {

Outcome wrongArguments(const Command& command) {
    std::string reason = "usage: ";
    reason += command.name;
    if (!command.usage.empty()) {
        reason += ' ';
        reason += command.usage;
    }
    return usageError(std::move(reason));
}

Outcome indexOutside(std::string_view what, long long index, int count) {
    std::string reason(what);
    reason += ' ';
    reason += std::to_string(index);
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
    char text[64];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, precision);
    return std::string(text, result.ptr);
}

std::string formatFixed(double value, int precision) {
    char text[400];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, precision);
    return std::string(text, result.ptr);
}

std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t position = 0;
    while (position < line.size()) {
        const std::size_t start = line.find_first_not_of(" \t\r\f\v", position);
        if (start == std::string_view::npos)
            break;
        std::size_t stop = line.find_first_of(" \t\r\f\v", start);
        if (stop == std::string_view::npos)
            stop = line.size();
        words.push_back(line.substr(start, stop - start));
        position = stop;
    }
    return words;
}

const Command& findCommand(std::span<const Command> table, std::string_view name) {
    for (const Command& command : table)
        if (command.name == name)
            return command;
    assert(false && "every command names itself");
    return table.front();
}

} // namespace kvl
