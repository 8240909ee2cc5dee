#pragma once

#include "model/ticket_layout.h"
#include "printer_settings.h"

#include <QString>

namespace ombrel::simulator {

// The paper a layout prints on: its resolution ("300" is 300 dpi, any other text 200) and its
// ticket width and length, read as numbers.
PrinterSettings printerSettingsOf(const model::TicketLayout& layout);

// True when the simulator prints a ticket side of this many inches.
bool printableTicketSide(double inches);

// Why the simulator cannot print on a layout's paper ("the layout's ticket width reads 99
// inches; ..."); empty when it can.
QString unprintableTicketReason(const PrinterSettings& settings);

} // namespace ombrel::simulator
