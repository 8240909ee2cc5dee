#pragma once

#include "shared_bytes.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ombrel::model {

// The bytes of a print job as a sequence of pieces: command text, and graphic data that
// refers to a row's bytes instead of copying them once per copy. The bytes a printer
// receives are the pieces in order, with nothing between them.
//
// The job also knows where each ticket ends, so that whoever sends it can tell how many
// whole tickets went out when a send stops part-way.
//
// A ticket that repeats unchanged to the end of the job is held once with its number of
// repeats (repeatLastTicket): fifty thousand copies of a ticket without numbers cost the
// memory of one, and their bytes are made as they are read.
//
// Copies of a job share its pieces until one of them is changed, so handing the job of
// the last pass to the printer link costs nothing however large it is.
class PrintJob
{
public:
    using Piece = std::variant<std::string, SharedBytes>;

    // The command that ends a ticket and prints it.
    static constexpr std::string_view kPrintCommand = "<p>";

    void appendText(std::string_view text);
    void appendGraphic(const SharedBytes& data);
    // Ends the ticket being written with the print command.
    void endTicket();
    // Appends another job's bytes and tickets, its graphic data shared rather than copied:
    // the jobs of a run's passes sent as one.
    void append(const PrintJob& other);
    // Adds `times` more tickets equal to the last one, which must have ended. Whatever is
    // appended after them follows them as it would follow the tickets written out.
    void repeatLastTicket(std::size_t times);
    void clear();

    // Makes room for this many more text bytes in the text piece being written.
    void reserveText(std::size_t bytes);

    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    // The pieces as written, without the repeats of repeatLastTicket: what the job holds.
    // Its bytes, repeats included, are chunkAt(0) to chunkAt(chunkCount() - 1).
    const std::vector<Piece>& pieces() const;

    // The job's bytes as a sequence of chunks, repeated tickets included; a chunk may be
    // empty. Each is found in constant time.
    std::size_t chunkCount() const;
    std::string_view chunkAt(std::size_t index) const;

    // The tickets the job holds, and how many of them lie whole within its first `bytes`.
    std::size_t ticketCount() const;
    std::size_t ticketsWithin(std::size_t bytes) const;
    // The bytes of one ticket, "<p>" included, counted from 0; empty past the last. Found
    // through the ticket and piece offsets, so its cost is the ticket's, not the job's.
    std::string ticketBytes(std::size_t index) const;

    // Calls f(std::string_view) for every non-empty chunk, in order.
    template <typename F> void forEachChunk(F&& f) const
    {
        const std::size_t count = chunkCount();
        for (std::size_t i = 0; i < count; ++i) {
            const std::string_view piece = chunkAt(i);
            if (!piece.empty())
                f(piece);
        }
    }

    // The whole job as one contiguous byte string.
    std::string flatten() const;

    static std::string_view chunk(const Piece& piece);

private:
    // Pieces that follow the written ones `times` over.
    struct Run
    {
        std::vector<Piece> pieces;
        std::size_t times = 0;
    };
    struct Content
    {
        std::vector<Piece> pieces;
        std::vector<std::size_t> ticket_ends;  // the offset just after each ticket's "<p>"
        std::vector<std::size_t> piece_begins; // the offset of each piece's first byte
        // The repeated ticket, its repeats, and the runs of chunks they are read as.
        std::vector<Piece> repeated;
        std::size_t repeated_bytes = 0;
        std::size_t repeats = 0;
        std::vector<Run> runs;
    };

    // The content, for a change: copied first when another job shares it.
    Content& ownContent();
    // The text piece at the end, added when the job ends in graphic data or is empty.
    std::string& lastText();
    // The bytes of the written pieces, repeats left out.
    std::size_t writtenSize() const;
    std::string writtenTicketBytes(std::size_t index) const;
    // Turns repeated tickets into written ones, before something is appended after them.
    void writeOutRepeats();

    std::shared_ptr<Content> content_;
    std::size_t size_ = 0;
};

} // namespace ombrel::model
