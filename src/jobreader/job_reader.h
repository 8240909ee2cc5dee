#pragma once

#include "command.h"
#include "ticket.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ombrel::jobreader {

// What one ticket may hold, so that no job, however large or damaged, makes the reader
// keep more than a few tens of megabytes. Whatever goes past a limit is left out with a
// warning.
struct ReaderLimits
{
    std::size_t command_length = 40;      // bytes between "<" and ">"
    std::size_t barcode_data = 128;       // a barcode's data with its marks
    std::size_t two_d_data = 7089;        // the most a QR code holds
    std::size_t graphic = 16u << 20;      // one graphic download
    std::size_t ticket_bytes = 32u << 20; // text, data and graphics of one ticket
    std::size_t instructions = 20000;     // drawings of one ticket
    std::size_t warnings = 200;           // listed warnings of one ticket
};

// Reads a job as it arrives, in pieces of any size, and hands over each ticket as soon as
// its "<p>" has arrived. Only the unread end of a command, a barcode's data or a ticket
// being read is held, never the job.
//
// The state a ticket starts in, and returns to after every "<p>": rotation "<NR>", size
// "<HW1,1>", bar width "<X1>", scale-down "<SD1>", resident font F2, position 0,0.
class JobReader
{
public:
    using TicketHandler = std::function<void(Ticket&&)>;

    explicit JobReader(TicketHandler handler, ReaderLimits limits = {});

    // The next bytes of the job.
    void feed(std::string_view bytes);
    // The job, or the connection, has ended: a ticket that was begun and not printed is
    // handed over with a warning. The reader then starts a new job at offset 0.
    void finish();

    // Bytes fed since the job began.
    Offset offset() const { return pending_begin_ + pending_.size(); }

private:
    enum class Mode
    {
        Commands,    // text and commands
        CodeData,    // the data of a barcode or 2D code
        GraphicData, // the raw bytes of a graphic download
    };

    void process(bool ending);
    // Each step reads from position i of pending_ and returns where it stopped; `wait`
    // says that it stopped for want of bytes that have not arrived yet.
    std::size_t readCommands(std::size_t i, bool ending, bool& wait);
    // The command at i, or nullopt when its end has not arrived yet.
    std::optional<std::size_t> readCommand(std::size_t i, bool ending);
    std::size_t readCodeData(std::size_t i, bool ending, bool& wait);
    std::size_t readGraphicData(std::size_t i);

    void run(const Command& c, Offset at, std::size_t next);
    void startCode(const model::FontEntry* symbology, int height, char orientation, Offset at);
    void startGraphic(std::uint64_t length, Offset at);
    void appendText(std::string_view text, Offset at);
    void flushText();
    void addDrawing(Offset at, Drawing drawing, std::size_t bytes);
    void warn(Offset at, std::string reason);
    void printTicket(Offset end, bool printed);
    void resetTicket(Offset begin);

    Offset offsetOf(std::size_t i) const { return pending_begin_ + i; }
    Placement placement() const;

    TicketHandler handler_;
    ReaderLimits limits_;

    std::string pending_;
    Offset pending_begin_ = 0;
    Mode mode_ = Mode::Commands;

    // The ticket being read.
    Ticket ticket_;
    std::uint64_t tickets_ = 0;
    bool has_content_ = false;
    std::size_t kept_bytes_ = 0;
    std::size_t warnings_left_out_ = 0;
    bool told_bytes_limit_ = false;
    bool told_instruction_limit_ = false;

    // The printer's state.
    TextStyle style_;
    Rotation rotation_ = Rotation::None;
    Position position_;
    Offset position_offset_ = 0;
    Position graphic_position_;
    Offset graphic_position_offset_ = 0;
    bool graphic_positioned_ = false;
    int bar_width_ = 1;
    std::optional<GraphicFormat> graphic_format_;

    // The text run being gathered.
    std::string text_;
    Offset text_offset_ = 0;
    bool text_continues_ = false;

    // The code whose data is awaited.
    Code code_;
    Offset code_offset_ = 0;

    // The graphic download under way.
    Graphic graphic_;
    Offset graphic_offset_ = 0;
    std::uint64_t graphic_length_ = 0;
    std::uint64_t graphic_left_ = 0;
    bool graphic_kept_ = false;
};

} // namespace ombrel::jobreader
