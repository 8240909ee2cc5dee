#pragma once

#include "simulator/ticket_pdf.h"

#include <QString>

#include <memory>
#include <optional>

namespace ombrel::files {
class OutputFile;
}

namespace ombrel::printer_app {

// A job's tickets as one PDF file (or standard output for "-"), whole or not at all: the
// file appears when the job has ended and every page was written.
class TicketDocument
{
public:
    // Begins the file at `path`, titled `title`; null with the reason when it cannot be.
    static std::unique_ptr<TicketDocument> open(const QString& path, const QString& title,
                                                int dotsPerInch, QString& error);
    ~TicketDocument();

    // The ticket's page; false with the reason when it cannot be written.
    bool add(const simulator::RenderedTicket& ticket, QString& error);
    // Ends the document and puts it in its place; false with the reason.
    bool commit(QString& error);

    const QString& path() const { return path_; }
    std::uint64_t pages() const { return pdf_->pages(); }

private:
    TicketDocument(QString path, std::unique_ptr<files::OutputFile> file);

    QString path_;
    std::unique_ptr<files::OutputFile> file_;
    std::unique_ptr<simulator::TicketPdf> pdf_;
    std::optional<QString> failure_; // the first write that failed
};

} // namespace ombrel::printer_app
