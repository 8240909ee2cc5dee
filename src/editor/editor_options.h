#pragma once

#include "model/ticket_layout.h"
#include "printer/printer_port.h"

#include <QString>
#include <QtGlobal>

namespace ombrel::editor {

// How the program was started: the printer the window shows first and falls back to when
// the address field is empty.
struct EditorOptions
{
    QString printer_address = QString::fromLatin1(model::kBuiltInPrinterAddress);
    quint16 printer_port = printer::kPrinterPort;
    // A job that makes no progress for this long is shown as stalled.
    int stall_time_ms = 5000;
};

} // namespace ombrel::editor
