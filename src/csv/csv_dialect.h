#pragma once

#include <optional>

namespace ombrel::csv {

// The character encoding of a CSV file's bytes.
enum class Encoding
{
    Unstated,    // UTF-8, unless a byte-order mark says UTF-16
    Utf8,        //
    Latin1,      // ISO 8859-1: every byte is the character of its number
    Windows1252, // Latin-1 with printable characters at 0x80 to 0x9F
    Utf16,       // little-endian unless a byte-order mark says otherwise
};

// How a CSV file is written, as far as spreadsheets differ.
struct CsvDialect
{
    // The character between fields; none: found from the first line (the one of comma,
    // semicolon and tab it holds most often outside quotes, a comma when it holds none).
    std::optional<char> delimiter;
    Encoding encoding = Encoding::Unstated;
    // Whether the first line names the columns. Without one, the columns are named "1",
    // "2" ..., as many as the first record has.
    bool header = true;
};

} // namespace ombrel::csv
