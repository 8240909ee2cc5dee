#pragma once

#include "model/host_port.h"

namespace ombrel::printer {

// Printers take their jobs on this port.
using model::kPrinterPort;

} // namespace ombrel::printer
