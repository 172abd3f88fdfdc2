#include "editor/dialog_text.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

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

// Whether a number that is out of a double's range, read from `begin` to `end`, is too
// large rather than too small: the power of ten of its first significant digit, counted
// from the digits and the exponent, is positive.
bool isTooLarge(const char* begin, const char* end) {
    constexpr long Limit = 1'000'000; // far beyond either edge of the range
    const char* p = begin;
    long wholeDigits = 0;
    long leadingZeros = 0;
    bool significant = false;
    for (; p != end && isDigit(*p); ++p) {
        if (significant || *p != '0') {
            significant = true;
            wholeDigits = std::min(wholeDigits + 1, Limit);
        }
    }
    if (p != end && *p == '.') {
        for (++p; p != end && isDigit(*p); ++p) {
            if (!significant && *p == '0')
                leadingZeros = std::min(leadingZeros + 1, Limit);
            else
                significant = true;
        }
    }
    long exponent = 0;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool negative = p != end && *p == '-';
        if (p != end && (*p == '-' || *p == '+'))
            ++p;
        for (; p != end && isDigit(*p); ++p)
            exponent = std::min(exponent * 10 + (*p - '0'), Limit);
        if (negative)
            exponent = -exponent;
    }
    return (wholeDigits > 0 ? wholeDigits : -leadingZeros) + exponent > 0;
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
    if (error == std::errc::result_out_of_range) {
        // from_chars leaves the value alone; the digits say which way it left the range.
        value = isTooLarge(p, end) ? std::numeric_limits<double>::infinity() : 0;
    } else if (error != std::errc()) {
        return 0;
    }
    return negative ? -value : value;
}

int readColour(const char* text) {
    const char* p = text;
    while (isBlank(*p))
        ++p;
    const char* digits = p;
    unsigned value = 0;
    for (; isDigit(*p); ++p)
        value = std::min(value * 10 + static_cast<unsigned>(*p - '0'), 256u);
    if (p == digits)
        return 0;
    while (isBlank(*p))
        ++p;
    if (*p != '\0')
        return 0;
    return static_cast<int>(std::min(value, 255u));
}
