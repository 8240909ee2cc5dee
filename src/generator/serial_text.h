#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ombrel::generator {

// A row's text cut at its ${serial} placeholders, so that each copy puts its own number in
// without reading the text again. Text around them stays as typed; a ${serial} that is not
// well-formed ("${serial:x}") prints as it stands.
class SerialText
{
public:
    SerialText() = default;
    explicit SerialText(std::string_view text);

    // The text holds at least one ${serial}.
    bool numbered() const { return numbered_; }

    // The text with `number` in place of every ${serial}, into `out` (cleared first).
    void printInto(std::string& out, std::int64_t number) const;
    std::string print(std::int64_t number) const;

private:
    struct Number
    {
        int width = 0;
    };
    std::vector<std::variant<std::string, Number>> pieces_;
    bool numbered_ = false;
};

// The number as ${serial:width} prints it: zeros in front of its digits up to `width`
// digits (a minus sign before them), all its digits when it has more.
std::string paddedNumber(std::int64_t number, int width);

} // namespace ombrel::generator
