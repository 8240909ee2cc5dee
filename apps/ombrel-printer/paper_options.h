#pragma once

#include "simulator/printer_settings.h"

#include <QString>

namespace ombrel::printer_app {

// The paper settings as the command line and the render service's query take them, with
// the same words for a wrong one. Each returns false with the message in `error`.
bool readDpi(const QString& text, int& dpi, QString& error);
bool readInches(const QString& text, const char* option, double& inches, QString& error);

} // namespace ombrel::printer_app
