/*
 * Writes a job's tickets as one PDF to a file or to standard output. open makes the OutputFile and
 * a TicketPdf whose sink writes into it. add passes each ticket on, and commit finishes the PDF
 * and then commits the file. A failing write inside the sink is not thrown but kept in failure_,
 * and add and commit report it.
 */
#include "ticket_document.h"

#include "files/output_file.h"

#include <QFile>

namespace ombrel::printer_app {

TicketDocument::TicketDocument(QString path, std::unique_ptr<files::OutputFile> file)
    : path_(std::move(path)), file_(std::move(file))
{}

TicketDocument::~TicketDocument() = default;

std::unique_ptr<TicketDocument> TicketDocument::open(const QString& path, const QString& title,
                                                     int dotsPerInch, QString& error)
{
    std::unique_ptr<files::OutputFile> file;
    try {
        // "-" selects standard output; any other path is encoded for the file system.
        file = path == QLatin1String("-")
                   ? std::make_unique<files::OutputFile>(files::OutputFile::StandardOutput{})
                   : std::make_unique<files::OutputFile>(QFile::encodeName(path).toStdString());
    } catch (const files::OutputError& failure) {
        error =
            QStringLiteral("cannot write %1: %2").arg(path, QString::fromLocal8Bit(failure.what()));
        return nullptr;
    }
    std::unique_ptr<TicketDocument> document(new TicketDocument(path, std::move(file)));
    TicketDocument* self = document.get();
    // The sink holds a raw pointer to the document, which owns pdf_, so the pointer lives as long
    // as the sink.
    document->pdf_ =
        std::make_unique<simulator::TicketPdf>(title, dotsPerInch, [self](std::string_view bytes) {
            // After the first failure further bytes are dropped, so failure_ keeps the first
            // error.
            if (self->failure_)
                return;
            try {
                self->file_->write(bytes);
            } catch (const files::OutputError& failure) {
                self->failure_ = QStringLiteral("cannot write %1: %2")
                                     .arg(self->path_, QString::fromLocal8Bit(failure.what()));
            }
        });
    return document;
}

bool TicketDocument::add(const simulator::RenderedTicket& ticket, QString& error)
{
    // A page that cannot be made is reported before any write failure left by earlier bytes.
    if (!pdf_->addTicket(ticket)) {
        error = QStringLiteral("cannot write %1: ticket %2 cannot be made a page")
                    .arg(path_)
                    .arg(ticket.number);
        return false;
    }
    if (failure_) {
        error = *failure_;
        return false;
    }
    return true;
}

bool TicketDocument::commit(QString& error)
{
    // finish may still write through the sink, so failure_ is checked only afterwards, and the
    // file is committed only when no write failed.
    pdf_->finish();
    if (failure_) {
        error = *failure_;
        return false;
    }
    try {
        file_->commit();
    } catch (const files::OutputError& failure) {
        error = QStringLiteral("cannot write %1: %2")
                    .arg(path_, QString::fromLocal8Bit(failure.what()));
        return false;
    }
    return true;
}

} // namespace ombrel::printer_app
