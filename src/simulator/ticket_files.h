#pragma once

#include "ticket_renderer.h"

#include <QDir>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace ombrel::simulator {

// Writes tickets as DIR/ticket-NNNNNN.png, one bit a dot, each whole or not at all. Numbers go on
// from the highest one already in the folder, so that a new run never writes over an earlier run's
// tickets.
class TicketFiles
{
public:
    explicit TicketFiles(QDir dir);

    // Creates the folder when it is missing; false with the reason when it cannot.
    bool prepare(QString& error);
    // Writes the next file; its path, or nullopt with the reason.
    std::optional<QString> write(const RenderedTicket& ticket, QString& error);

    std::uint64_t lastNumber() const { return last_number_; }

private:
    QDir dir_;
    std::uint64_t last_number_ = 0;
};

// A ticket as a PNG image, one bit a dot, as the printer writes it; empty when it cannot
// be made.
std::string ticketPng(const RenderedTicket& ticket);

// The line a program prints for a written ticket: file, size in dots, warning count.
QString ticketLine(const QString& path, const RenderedTicket& ticket);

} // namespace ombrel::simulator
