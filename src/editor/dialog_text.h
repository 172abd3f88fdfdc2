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
// does not fit ("1,5" gives 1). Text without such a number gives 0. A number too large
// for a double gives an infinity of its sign, as the standard conversion does, and one
// too small gives 0; "inf" and "nan" are no numbers here.
double readNumber(const char* text);

// Reads a colour typed into a box: a whole decimal number with blanks around it, as
// GetDlgItemInt reads an unsigned one. A number above 255 gives 255, however many digits
// it has; text that is not such a number gives 0.
int readColour(const char* text);
