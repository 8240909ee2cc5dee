/*
 * Reads numbers from the start of texts without locale or exceptions. numericValue scans the
 * longest prefix of sign, digits, point and exponent by hand, then gives the unsigned part to
 * std::from_chars. When that reports out of range, beyondLargest picks infinity or zero from the
 * decimal power, adding the exponent through integerValue and saturatingAdd so a huge exponent
 * cannot overflow. The int64 helpers clamp at the type's limits rather than wrapping.
 */
#include "numeric_value.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace ombrel::model {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Only spaces and tabs count as blanks, so a text that starts with a line break reads as 0.
std::size_t skipBlanks(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    return i;
}

std::size_t skipDigits(std::string_view text, std::size_t i)
{
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return i;
}

// For a decimal number that a double cannot hold: true when it is too large, false when it
// is too close to zero. Decides by the power of ten of its first significant digit.
bool beyondLargest(std::string_view number)
{
    // power counts integer digits from the first nonzero one, or minus the zeros after the point:
    // "123.4" gives 3, "0.001" gives -2; the exponent then shifts it, so "1e400" gives 401 (too
    // large) and "1e-400" gives -399.
    std::int64_t power = 0;
    std::size_t i = 0;
    bool significant = false;
    for (; i < number.size() && isDigit(number[i]); ++i) {
        significant = significant || number[i] != '0';
        if (significant)
            ++power;
    }
    if (!significant && i < number.size() && number[i] == '.') {
        for (++i; i < number.size() && number[i] == '0'; ++i)
            --power;
    }
    const std::size_t exponentAt = number.find_first_of("eE");
    if (exponentAt != std::string_view::npos)
        power = saturatingAdd(power, integerValue(number.substr(exponentAt + 1)));
    return power > 0;
}

} // namespace

double numericValue(std::string_view text)
{
    const std::size_t start = skipBlanks(text);
    std::size_t i = start;
    // The sign is kept apart and from_chars reads only the magnitude from mantissaStart: "-5"
    // reads 5, then returns -5.
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    const std::size_t mantissaStart = i;

    std::size_t end = skipDigits(text, i);
    bool anyDigit = end > i;
    // A point alone is no number: "." and "-." return 0, while "5." and ".5" read.
    if (end < text.size() && text[end] == '.') {
        const std::size_t fractionEnd = skipDigits(text, end + 1);
        anyDigit = anyDigit || fractionEnd > end + 1;
        end = fractionEnd;
    }
    if (!anyDigit)
        return 0.0;

    // An exponent counts only when digits follow it ("1e" reads as 1).
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t j = end + 1;
        if (j < text.size() && (text[j] == '-' || text[j] == '+'))
            ++j;
        const std::size_t exponentEnd = skipDigits(text, j);
        if (exponentEnd > j)
            end = exponentEnd;
    }

    // from_chars takes no leading '+' and reads in the "C" notation whatever the locale.
    const char* first = text.data() + mantissaStart;
    const char* last = text.data() + end;
    double magnitude = 0.0;
    const auto [ptr, error] = std::from_chars(first, last, magnitude, std::chars_format::general);
    (void)ptr;
    // Example: "1e999" reads as infinity and "1e-999" as 0, each then given the text's sign.
    if (error == std::errc::result_out_of_range) {
        magnitude = beyondLargest(std::string_view(first, last - first))
                        ? std::numeric_limits<double>::infinity()
                        : 0.0;
    } else if (error != std::errc()) {
        return 0.0;
    }
    return negative ? -magnitude : magnitude;
}

std::int64_t integerValue(std::string_view text)
{
    std::size_t i = skipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    for (; i < text.size() && isDigit(text[i]); ++i) {
        const int digit = text[i] - '0';
        // Checked before multiplying: value * 10 + digit fits only while value <= (max - digit) /
        // 10, so "9223372036854775808" returns max rather than overflowing.
        if (value > (max - digit) / 10)
            return negative ? std::numeric_limits<std::int64_t>::min() : max;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

std::int64_t truncateToInteger(double value)
{
    if (std::isnan(value))
        return 0;
    // 2^63 is exactly representable; anything at or beyond it is out of range.
    constexpr double limit = 9223372036854775808.0;
    if (value >= limit)
        return std::numeric_limits<std::int64_t>::max();
    if (value <= -limit)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    // A GCC and Clang builtin; an overflow needs both operands of one sign, so b's sign tells
    // which limit to return.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<std::int64_t>::max()
                     : std::numeric_limits<std::int64_t>::min();
    return sum;
}

} // namespace ombrel::model
