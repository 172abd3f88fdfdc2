#include "editor/dialog_text.h"

#include <charconv>
#include <cstring>

void formatFixed(double value, char* buffer, std::size_t size) {
    if (size == 0)
        return;
    const auto [end, error] =
        std::to_chars(buffer, buffer + size - 1, value, std::chars_format::fixed, 6);
    *(error == std::errc() ? end : buffer) = '\0';
}

namespace {

bool isBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

double readNumber(const char* text) {
    const char* p = text;
    while (isBlank(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    // Only decimal digits start a number here: no hexadecimal, infinity or NaN.
    if (!isDigit(*p) && !(*p == '.' && isDigit(p[1])))
        return 0;
    double value = 0;
    const auto [end, error] =
        std::from_chars(p, p + std::strlen(p), value, std::chars_format::general);
    (void)end;
    if (error != std::errc())
        return 0;
    return negative ? -value : value;
}
