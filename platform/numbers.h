#pragma once
// The program's text-and-number rules, in one place.
#include <cstdint>

#include "platform/text.h"

namespace yy {

// Text to number: full-width forms become their ASCII counterparts (GBK
// A3A1..A3FE -> 0x21..0x7E, A1A1 -> space, A1AB -> '~', A1EE/A1EF -> '*'),
// then leading blanks are skipped and a decimal floating-point number is
// parsed up to the first character that cannot continue it (no number: 0),
// then truncated toward zero and clamped to the 32-bit range.
std::int32_t TextToNumber(TextView text);

// Decimal digits, a leading "-" when negative.
Text NumberToText(long long value);

// The C format "%.13g", always with a "." whatever the C locale says.
Text FormatG13(double value);

// Rounds to `places` decimal places, half away from zero, the way the status
// line does it: |v| * 10^places + 1e-12, split, up when the fraction is at
// least 0.5, back by 10^places, sign restored. Zero, NaN and the infinities
// come back unchanged.
double RoundHalfAway(double value, int places);

}  // namespace yy
