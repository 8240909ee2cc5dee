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
// tickets. A ticket whose image is the previous ticket's (the same QImage, shared) is written with
// the same PNG bytes, not compressed again.
class TicketFiles
{
public:
    // When the tickets' bytes are put on the disk: each as it is written, or all at once by
    // sync() (a job printed from start to end: one flush of the disk, not one a ticket).
    enum class Sync
    {
        EachTicket,
        Together,
    };

    explicit TicketFiles(QDir dir, Sync sync = Sync::EachTicket);

    // Creates the folder when it is missing; false with the reason when it cannot.
    bool prepare(QString& error);
    // Writes the next file; its path, or nullopt with the reason.
    std::optional<QString> write(const RenderedTicket& ticket, QString& error);

    // Puts every ticket written so far on the disk; false with the reason when the disk
    // reports a failure (then tickets written since the last sync may be lost).
    bool sync(QString& error);

    std::uint64_t lastNumber() const { return last_number_; }

private:
    QDir dir_;
    Sync sync_;
    std::uint64_t last_number_ = 0;
    QImage last_image_; // the last ticket's image and its PNG bytes
    std::string last_png_;
};

// A ticket as a PNG image, one bit a dot, as the printer writes it; empty when it cannot
// be made.
std::string ticketPng(const RenderedTicket& ticket);

// The line a program prints for a written ticket: file, size in dots, warning count.
QString ticketLine(const QString& path, const RenderedTicket& ticket);

} // namespace ombrel::simulator
