#pragma once

#include "printer/printer_port.h"

#include <QString>
#include <QtGlobal>

namespace ombrel::editor {

class EditorSettings;

// The printer address of a first start, without kept settings or --printer: this machine,
// where the simulated printer listens. A first start dials nothing on the user's network;
// a printer there is reached once its address is typed, and that address is then kept.
inline constexpr const char* kFirstStartPrinterAddress = "127.0.0.1";

// How the program was started: the printer the window shows first and falls back to when
// the address field is empty.
struct EditorOptions
{
    QString printer_address = QString::fromLatin1(kFirstStartPrinterAddress);
    quint16 printer_port = printer::kPrinterPort;
    // A job that makes no progress for this long is shown as stalled.
    int stall_time_ms = 5000;
    // The settings kept between runs (the shared serial counter is read and kept there);
    // none: what is set lasts for the run.
    EditorSettings* kept_settings = nullptr;
};

} // namespace ombrel::editor
