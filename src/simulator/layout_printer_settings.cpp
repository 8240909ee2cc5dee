#include "layout_printer_settings.h"

#include "model/numeric_value.h"
#include "model/slider_limits.h"

namespace ombrel::simulator {

PrinterSettings printerSettingsOf(const model::TicketLayout& layout)
{
    PrinterSettings settings;
    settings.dpi = model::dotDensity(layout.dpi) == 305 ? 300 : 200;
    settings.width_inches = model::numericValue(layout.twidth);
    settings.length_inches = model::numericValue(layout.tlength);
    return settings;
}

bool printableTicketSide(double inches)
{
    return inches >= kSmallestTicketInches && inches <= kLargestTicketInches;
}

} // namespace ombrel::simulator
