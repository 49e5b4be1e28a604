#include "platform/numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace yy {

namespace {

// Full-width forms of GBK that count as their ASCII counterparts in a number.
// Returns 0 when the pair (a, b) is not one of them.
char halfWidthOf(unsigned char a, unsigned char b) {
    if (a == 0xA3 && b >= 0xA1 && b <= 0xFE) return char(b - 0x80);
    if (a == 0xA1) {
        if (b == 0xA1) return ' ';
        if (b == 0xAB) return '~';
        if (b == 0xEE || b == 0xEF) return '*';
    }
    return 0;
}

// The text with its full-width forms made single-byte. Only the start of the
// text can matter to a number, so the work stops once a number cannot go on.
std::string halfWidth(TextView text) {
    std::string out;
    out.reserve(text.size() < 64 ? text.size() : 64);
    for (std::size_t i = 0; i < text.size();) {
        unsigned char a = static_cast<unsigned char>(text[i]);
        if (isLeadByte(a) && i + 1 < text.size()) {
            char c = halfWidthOf(a, static_cast<unsigned char>(text[i + 1]));
            if (c == 0) break;  // any other double-byte character ends a number
            out.push_back(c);
            i += 2;
        } else {
            if (isLeadByte(a)) break;
            out.push_back(char(a));
            ++i;
        }
    }
    return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Parses the leading decimal number of s: blanks, sign, digits with an
// optional point, an optional exponent. Done here rather than by strtod so
// the C locale's decimal point never matters.
double parseLeadingNumber(const std::string& s) {
    std::size_t i = 0, n = s.size();
    while (i < n && isBlank(s[i])) ++i;
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';

    // Significant digits (leading zeros dropped) and the decimal exponent of
    // the first of them: the value is 0.d1d2d3... * 10^exponent10.
    std::string digits;
    long long exponent10 = 0;
    bool sawDigit = false;
    for (; i < n && isDigit(s[i]); ++i) {
        sawDigit = true;
        if (digits.empty() && s[i] == '0') continue;
        digits.push_back(s[i]);
        ++exponent10;
    }
    if (i < n && s[i] == '.') {
        ++i;
        for (; i < n && isDigit(s[i]); ++i) {
            sawDigit = true;
            if (digits.empty() && s[i] == '0') {
                --exponent10;
                continue;
            }
            digits.push_back(s[i]);
        }
    }
    if (!sawDigit) return 0.0;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        bool expNegative = false;
        if (j < n && (s[j] == '+' || s[j] == '-')) expNegative = s[j++] == '-';
        if (j < n && isDigit(s[j])) {
            long long e = 0;
            for (; j < n && isDigit(s[j]); ++j)
                if (e < 1'000'000'000) e = e * 10 + (s[j] - '0');  // saturates, far past any double
            exponent10 += expNegative ? -e : e;
        }
    }
    if (digits.empty()) return negative ? -0.0 : 0.0;
    if (exponent10 > 400) return negative ? -std::numeric_limits<double>::infinity()
                                          : std::numeric_limits<double>::infinity();
    if (exponent10 < -400) return negative ? -0.0 : 0.0;

    std::string normal = "0." + digits + "e" + std::to_string(exponent10);
    double value = 0.0;
    auto [end, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), value,
                                     std::chars_format::general);
    (void)end;
    if (ec == std::errc::result_out_of_range)
        value = exponent10 > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    else if (ec != std::errc())
        value = 0.0;
    return negative ? -value : value;
}

}  // namespace

std::int32_t TextToNumber(TextView text) {
    double value = std::trunc(parseLeadingNumber(halfWidth(text)));
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

Text NumberToText(long long value) {
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;  // 24 bytes always hold a long long
    return Text(buffer, end);
}

Text FormatG13(double value) {
    // to_chars in general form with a precision is "%.13g" without the C
    // locale's say over the decimal point.
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                   std::chars_format::general, 13);
    if (ec != std::errc()) return Text();
    return Text(buffer, end);
}

double RoundHalfAway(double value, int places) {
    if (value == 0.0 || !std::isfinite(value)) return value;
    double scale = std::pow(10.0, places);
    double scaled = std::fabs(value) * scale + 1e-12;
    double whole = std::floor(scaled);
    double rounded = (scaled - whole >= 0.5 ? whole + 1.0 : whole) / scale;
    return value < 0 ? -rounded : rounded;
}

}  // namespace yy
