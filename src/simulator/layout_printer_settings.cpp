/*
 * Derives the simulator's paper from a ticket layout and checks each side against the printable
 * range in inches.
 */
#include "layout_printer_settings.h"

#include "model/numeric_value.h"
#include "model/slider_limits.h"

#include <utility>

namespace ombrel::simulator {

PrinterSettings printerSettingsOf(const model::TicketLayout& layout)
{
    PrinterSettings settings;
    // Only a layout whose dot density counts 305 prints at 300 dpi; every other density falls to
    // 200.
    settings.dpi = model::dotDensity(layout.dpi) == 305 ? 300 : 200;
    settings.width_inches = model::numericValue(layout.twidth);
    settings.length_inches = model::numericValue(layout.tlength);
    return settings;
}

bool printableTicketSide(double inches)
{
    return inches >= kSmallestTicketInches && inches <= kLargestTicketInches;
}

QString unprintableTicketReason(const PrinterSettings& settings)
{
    // The width is checked before the length, so when both are out of range the reason names only
    // the width.
    for (const auto& [name, inches] :
         {std::pair{"width", settings.width_inches}, std::pair{"length", settings.length_inches}}) {
        if (!printableTicketSide(inches))
            return QStringLiteral("the layout's ticket %1 reads %2 inches; the printer "
                                  "simulator prints tickets of %3 to %4 inches")
                .arg(QString::fromLatin1(name))
                .arg(inches)
                .arg(kSmallestTicketInches)
                .arg(kLargestTicketInches);
    }
    return {};
}

} // namespace ombrel::simulator
