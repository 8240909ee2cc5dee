#pragma once

#include "csv_dialect.h"

#include <string>
#include <string_view>

namespace ombrel::csv {

// Turns the bytes of a file, piece by piece as they are read, into UTF-8 text: UTF-8 as
// it stands (it is checked line by line later), Latin-1, Windows-1252 and UTF-16 converted.
// A byte-order mark at the start is dropped; when no encoding was given it decides between
// UTF-8 and UTF-16 (either byte order). A UTF-16 unit that is half of a pair whose other
// half is missing becomes U+FFFD.
class InputDecoder
{
public:
    explicit InputDecoder(Encoding given) : encoding_(given) {}

    // Appends the text of the next bytes to `out`.
    void decode(std::string_view bytes, std::string& out);
    // Appends what the bytes held back still make, at the end of the input.
    void finish(std::string& out);

private:
    void start();
    void convert(std::string_view bytes, std::string& out);
    void appendUnit(char16_t unit, std::string& out);

    Encoding encoding_;
    bool started_ = false;
    bool big_endian_ = false;
    std::string held_;       // bytes not yet converted: the start, or half a UTF-16 unit
    char16_t high_half_ = 0; // the first half of a UTF-16 pair, waiting for the second
};

} // namespace ombrel::csv
