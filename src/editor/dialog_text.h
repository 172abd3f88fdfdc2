// Numbers as the dialogs show and read them: "." is the decimal point whatever the
// user's locale.
#pragma once

#include <cstddef>

// Writes `value` as printf's "%f" does in the C locale (six decimals) into `buffer` of
// `size` bytes, terminated. Writes an empty text when it does not fit.
void formatFixed(double value, char* buffer, std::size_t size);

// Reads the number at the start of `text` as the standard text-to-number conversion does
// in the C locale: leading blanks skipped, an optional sign, decimal digits with "." as
// the decimal point, an optional exponent; reading stops at the first character that
// does not fit ("1,5" gives 1). Text without such a number gives 0, and so does a number
// too large or too small for a double, so no infinity ever comes out.
double readNumber(const char* text);
