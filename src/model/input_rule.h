#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ombrel::model {

// A text field's own length limit, in UTF-16 units, where it is given none.
inline constexpr std::size_t kTextControlUnits = 32767;

// What a layout member's control takes. The window sets its controls by these rules and the
// command line reads texts through them, so a layout file gives both the same layout.
struct InputRule
{
    // An input mask: each '0' is a place for one digit or none, any other character stays
    // where it stands ("0.000"). None: the control takes any text.
    const char* mask = nullptr;
    // What the mask takes, as a message says it: "the field takes one digit".
    const char* mask_says = nullptr;
    // The most UTF-16 units the control holds; a longer text is cut there, even between the
    // two halves of a character beyond the basic plane. Not used with a mask.
    std::size_t control_units = kTextControlUnits;
    // The control drops carriage returns and line feeds: a layout text is one line.
    bool single_line = false;
    // The most UTF-16 units the window keeps of the text, cut after the last whole character
    // that fits (see field_text_limit.h); 0 for none beyond the control's.
    std::size_t text_units = 0;
};

// The text a control under `rule` holds when it is given `utf8`: bytes that begin no UTF-8
// character are U+FFFD each; then the mask, or the control's limit, the line breaks and
// the window's bound, in the order the window applies them. Texts the rule takes come back
// unchanged.
std::string heldText(const InputRule& rule, std::string_view utf8);

// What a field with the input mask holds after its text is set: each character goes to the
// next place that takes it, a separator character skips ahead to its separator, anything
// else is dropped; places left empty are left out and separators always stay. A number
// character of any script takes a digit place, and so does the NUL character.
std::string maskedText(std::string_view utf8, std::string_view mask);

bool hasLineBreak(std::string_view utf8);
std::string withoutLineBreaks(std::string_view utf8);

} // namespace ombrel::model
