#pragma once

#include "print_job.h"
#include "shared_bytes.h"

#include <array>
#include <cstdint>
#include <string>

namespace ombrel::model {

inline constexpr int kFieldRowCount = 19;
// Rows 0 to 17 are generated and drawn; row 18 is only edited, saved and restored.
inline constexpr int kGeneratedRowCount = 18;
inline constexpr int kGraphicsEntryCount = 20;

// The printer address a new window starts with. The command line replaces it.
inline constexpr const char* kBuiltInPrinterAddress = "192.168.1.100";

// One field row of the ticket: the values as its widgets hold them.
struct FieldRow
{
    int row = 0;    // dots across the ticket width
    int column = 0; // dots along the ticket length
    std::string font = "F2";
    std::string height = "1";
    std::string width = "1";
    std::string sd = "1";
    std::string rot = "0";
    std::string msg;
    std::string inc;
    bool get_file = false; // the "get graphics" button is shown
};

// Everything the user states about one ticket, plus the window's working values.
// Texts are UTF-8 exactly as typed; a text becomes a number only where it is used.
struct TicketLayout
{
    // Ticket settings.
    std::string dpi = "200";
    std::string twidth = "3.25";
    std::string tlength = "6.0";
    std::string copies = "1";
    std::string encoding = "ANSI";
    std::string ip_address = kBuiltInPrinterAddress;
    bool usb = false;

    std::array<FieldRow, kFieldRowCount> rows;

    // Working values shared by the generation pass, the files and the editing handlers.
    int skip = 0;
    std::string update;
    PrintJob print_info;
    std::array<SharedBytes, kGraphicsEntryCount> graphics;
    std::int64_t gwidth = 0;
    std::int64_t gheight = 0;
    std::int64_t file_length = 0;
    std::string file_data;
};

// True while a layout restore holds the handlers and the generation pass back.
bool isUpdateHeld(const TicketLayout& layout);

} // namespace ombrel::model
