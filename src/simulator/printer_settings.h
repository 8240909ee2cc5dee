#pragma once

#include <cmath>

namespace ombrel::simulator {

// The paper and resolution the simulated printer prints on. The defaults are the editor's:
// 200 dpi, 3.25 inches wide and 6.0 inches long.
struct PrinterSettings
{
    // "200" prints at 203 dots per inch, "300" at 305, as the ticket model counts them.
    int dpi = 200;
    double width_inches = 3.25;
    double length_inches = 6.0;

    int dotsPerInch() const { return dpi == 300 ? 305 : 203; }
    // The ticket lies landscape: its length runs across the image, its width down it.
    int imageWidth() const { return static_cast<int>(std::lround(length_inches * dotsPerInch())); }
    int imageHeight() const { return static_cast<int>(std::lround(width_inches * dotsPerInch())); }
};

// Ticket sizes the options accept, in inches.
inline constexpr double kSmallestTicketInches = 0.5;
inline constexpr double kLargestTicketInches = 12.0;

} // namespace ombrel::simulator
