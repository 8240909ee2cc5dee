#include "text_page_printer.h"

#include <QPainter>
#include <QPrinter>
#include <QRectF>
#include <QString>

namespace ombrel::printer {

bool printJobAsText(const model::PrintJob& job, QPrinter& printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const std::string bytes = job.flatten();
    const QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // The text's top-left corner sits at the origin; an empty rectangle that does not clip
    // lets every line run as long as it is.
    painter.drawText(QRectF(0, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
    return painter.end();
}

} // namespace ombrel::printer
