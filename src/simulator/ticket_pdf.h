#pragma once

#include "ticket_renderer.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ombrel::simulator {

// Tickets as a PDF document: one page a ticket, the page the ticket's size (lying landscape,
// as the images do), holding the ticket's dots as a one-bit image at the printer's
// resolution, one image sample a dot, so that the page prints or shows exactly the dots the
// printer prints. The document is written object by object as tickets come, and a ticket
// drawn the same as the one before (the very image, shared) shows the same image object
// again instead of another copy of its dots.
//
//     TicketPdf pdf(QStringLiteral("concert"), 203, [&](std::string_view bytes) {
//     file.write(bytes); }); pdf.addTicket(ticket);  // for every ticket pdf.finish();           //
//     the page list, the document's title and the cross-reference
class TicketPdf
{
public:
    using Output = std::function<void(std::string_view)>;

    // `title` is the document's title; `dotsPerInch` the printer's resolution (203 or 305).
    TicketPdf(const QString& title, int dotsPerInch, Output output);

    // False when the ticket's image cannot be made one bit a dot; nothing is written then.
    bool addTicket(const RenderedTicket& ticket);
    // Ends the document; no ticket can be added after.
    void finish();

    std::uint64_t pages() const { return page_objects_.size(); }

private:
    int beginObject();
    void write(std::string_view bytes);
    void writeStream(const std::string& dictionary, std::string_view data);
    // The image object of these dots, written when they are not the last ticket's.
    int imageObject(const QImage& image);

    QString title_;
    int dots_per_inch_;
    Output output_;
    std::uint64_t written_ = 0;
    std::vector<std::uint64_t> offsets_; // of object i + 1
    std::vector<int> page_objects_;
    qint64 last_image_key_ = 0;
    int last_image_object_ = 0;
};

// A whole document of tickets as bytes.
std::string ticketsPdf(const std::vector<RenderedTicket>& tickets, const QString& title,
                       int dotsPerInch);

} // namespace ombrel::simulator
