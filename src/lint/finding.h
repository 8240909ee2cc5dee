#pragma once

#include <string>

namespace ombrel::lint {

// What a finding is about: each rule names one way a layout prints wrong.
enum class Rule
{
    OutsideTicket,        // a field starts beyond what the printer reaches on this ticket
    BarcodeData,          // barcode or 2D-code data that its symbology cannot encode
    MissingGraphic,       // a graphic row that has no imported graphic
    UnreadableGraphic,    // a graphic whose file is no picture of the kind its download names
    GraphicOffTicket,     // a graphic that runs off the ticket
    CounterOutgrows,      // a "~" counter whose later copies print more characters
    CounterDropsText,     // a "~" counter whose text is more than the number it prints
    IncrementDropsText,   // an increment whose number drops the text's words or zeros
    SystemPlaceholder,    // a ${serial}, ${date} or ${time} that is not well-formed
    UnprintableCharacter, // a character a resident font cannot print, typed or merged
};

// One thing that will print wrong, said in plain words.
struct Finding
{
    int row = 0; // the field row, 0 to 17
    Rule rule = Rule::OutsideTicket;
    std::string message; // what is wrong, without the row

    friend bool operator==(const Finding&, const Finding&) = default;
};

// "row 3: ..." with rows counted from 1, as the window's labels count them.
std::string findingText(const Finding& finding);

} // namespace ombrel::lint
