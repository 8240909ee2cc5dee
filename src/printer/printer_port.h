#pragma once

#include <QtGlobal>

namespace ombrel::printer {

// Printers take their jobs on this port.
inline constexpr quint16 kPrinterPort = 9100;

} // namespace ombrel::printer
