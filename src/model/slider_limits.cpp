/*
 * Turns the layout's resolution and ticket size into slider maxima. Both sets of limits reduce a
 * real dot count to an int through wholeDots.
 */
#include "slider_limits.h"

#include "keyword.h"
#include "numeric_value.h"
#include "ticket_layout.h"

#include <climits>
#include <cmath>

namespace ombrel::model {

namespace {

// Drops the fraction and keeps the result within what a slider can hold.
int wholeDots(double dots)
{
    const auto whole = truncateToInteger(dots);
    if (whole > INT_MAX)
        return INT_MAX;
    if (whole < INT_MIN)
        return INT_MIN;
    return static_cast<int>(whole);
}

} // namespace

int dotDensity(std::string_view dpi)
{
    return equalsIgnoreCase(dpi, "300") ? 305 : 203;
}

double widthInDots(const TicketLayout& layout)
{
    return numericValue(layout.twidth) * dotDensity(layout.dpi);
}

double lengthInDots(const TicketLayout& layout)
{
    return numericValue(layout.tlength) * dotDensity(layout.dpi);
}

SliderLimits startupLimits(const TicketLayout& layout)
{
    // The length is truncated before the 29 is taken off. A 4-inch ticket at 203 dpi gives 812
    // dots, and (812 - 29) * 0.999 = 782.2, so 782, where editLimits gives 783.
    const double length = std::trunc(lengthInDots(layout));
    return {wholeDots(widthInDots(layout) * 0.999), wholeDots((length - 29) * 0.999)};
}

SliderLimits editLimits(const TicketLayout& layout)
{
    return {wholeDots(widthInDots(layout)), wholeDots(lengthInDots(layout) - 29)};
}

} // namespace ombrel::model
