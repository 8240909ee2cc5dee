#pragma once

#include "shared_bytes.h"
#include "system_placeholder.h"

#include <array>
#include <cstdint>
#include <string>

namespace ombrel::model {

inline constexpr int kFieldRowCount = 19;
// Rows 0 to 17 are generated and drawn; row 18 is only edited, saved and restored.
inline constexpr int kGeneratedRowCount = 18;
inline constexpr int kGraphicsEntryCount = 20;

// The design's fixed printer address, a private one: a layout made without a window holds
// it. The editor never dials it unless a user types it; a first start uses this machine
// instead (editor/editor_options.h).
inline constexpr const char* kBuiltInPrinterAddress = "192.168.1.100";

// One field row of the ticket: the values as its widgets hold them. The members a layout
// file holds start with the values the layout schema gives them (layout_schema.h).
struct FieldRow
{
    FieldRow();

    int row = 0;    // dots across the ticket width
    int column = 0; // dots along the ticket length
    std::string font;
    std::string height;
    std::string width;
    std::string sd;
    std::string rot;
    std::string msg;
    std::string inc;
    bool get_file = false; // the "get graphics" button is shown

    friend bool operator==(const FieldRow&, const FieldRow&) = default;
};

// Everything the user states about one ticket: the ticket settings, the 19 field rows and
// the graphic each row downloads. Texts are UTF-8 exactly as typed; a text becomes a number
// only where it is used. The window's own working values (the last job, the gates that
// hold its handlers back) live with the window.
struct TicketLayout
{
    TicketLayout();

    // Ticket settings.
    std::string dpi;
    std::string twidth;
    std::string tlength;
    std::string copies = "1";
    std::string encoding;
    std::string ip_address = kBuiltInPrinterAddress;
    bool usb = false;

    std::array<FieldRow, kFieldRowCount> rows;

    // What ${serial} prints: the next number and the step between tickets. Saved in the
    // layout file's numbering records (files/layout_numbering.h) when the layout numbers.
    SerialNumbering serial;

    // Per row, the graphic download that the graphic import built: "<bmp><G" or "<pcx><G",
    // the file's length, ">" and the file's bytes. Entry 19 belongs to no row.
    std::array<SharedBytes, kGraphicsEntryCount> graphics;

    // The picture size that the last graphic import read from its file's header; the
    // preview sizes every graphic row by it. Not saved in the layout file.
    std::int64_t gwidth = 0;
    std::int64_t gheight = 0;

    friend bool operator==(const TicketLayout&, const TicketLayout&) = default;
};

} // namespace ombrel::model
