#pragma once

#include <string_view>

namespace ombrel::model {

struct TicketLayout;

// Printer dots per inch: 305 when the resolution reads "300", 203 for anything else.
int dotDensity(std::string_view dpi);

// Ticket width and length in dots, as real numbers (3.25 inches at 203 dpi: 659.75).
double widthInDots(const TicketLayout& layout);
double lengthInDots(const TicketLayout& layout);

// The maximum shared by all row sliders and the one shared by all column sliders.
// The minimum is always 0.
struct SliderLimits
{
    int row = 0;
    int column = 0;
};

// The limits the window sets once when it opens: 0.999 of the size, fraction dropped.
SliderLimits startupLimits(const TicketLayout& layout);

// The limits after an edit of the resolution or the ticket size: the size in dots made
// whole by dropping the fraction, the length less the 29 dots the printer cannot reach.
SliderLimits editLimits(const TicketLayout& layout);

} // namespace ombrel::model
