/*
 * Shows the received tickets in a scrolling column with the newest at the top, each row a framed
 * picture beside a label giving its number, file, size and warnings. addTicket builds a row and
 * keeps an RGB32 copy of the image so that fit can rescale it whenever the window is resized. It
 * then puts the row at the top and deletes the oldest rows beyond kTicketsShown. updateStatus uses
 * received_ and rows_ to report how many tickets arrived and, once some were dropped, how many are
 * shown.
 */
#include "ticket_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace ombrel::printer_app {

namespace {

constexpr int kWarningsWidth = 320;
constexpr int kMargin = 40;

QString ticketsText(qint64 count)
{
    // A count of 1 gives "1 ticket"; any other count, 0 included, gives "N tickets".
    return count == 1 ? QStringLiteral("1 ticket") : QStringLiteral("%1 tickets").arg(count);
}

// `received` numbers the tickets in the order this window got them; a job of several
// tickets also says which of its own the ticket is.
QString warningText(const simulator::RenderedTicket& ticket, qint64 received, const QString& file)
{
    QString text = QStringLiteral("<b>Ticket %1</b>").arg(received);
    // The job's own number appears only when it differs, so the third ticket received, if it is
    // ticket 1 of its job, reads "Ticket 3 (ticket 1 of its job)".
    if (ticket.number != static_cast<std::uint64_t>(received))
        text += QStringLiteral(" (ticket %1 of its job)").arg(ticket.number);
    if (!file.isEmpty())
        text += QStringLiteral("<br>%1").arg(file.toHtmlEscaped());
    text += QStringLiteral("<br>%1 × %2 dots").arg(ticket.image.width()).arg(ticket.image.height());
    if (ticket.warnings.empty())
        return text + QStringLiteral("<br>no warnings");
    text += QStringLiteral("<ul style='margin-left:-20px'>");
    for (const jobreader::Warning& warning : ticket.warnings)
        text += QStringLiteral("<li>byte %1: %2</li>")
                    .arg(warning.offset)
                    .arg(QString::fromStdString(warning.reason).toHtmlEscaped());
    return text + QStringLiteral("</ul>");
}

} // namespace

TicketWindow::TicketWindow(QString listening, QWidget* parent)
    : QWidget(parent), listening_(std::move(listening))
{
    setObjectName(QStringLiteral("TicketWindow"));
    setWindowTitle(QStringLiteral("Ombrel printer – %1").arg(listening_));
    resize(1100, 800);

    auto* layout = new QVBoxLayout(this);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    layout->addWidget(status_);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget(scroll);
    list_ = new QVBoxLayout(content);
    // The trailing stretch keeps the rows packed at the top, and new rows are inserted in front of
    // it at index 0.
    list_->addStretch(1);
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);
    updateStatus();
}

void TicketWindow::addTicket(const simulator::RenderedTicket& ticket, const QString& file)
{
    ++received_;
    Row row;
    row.widget = new QWidget();
    row.widget->setObjectName(QStringLiteral("ticket-%1").arg(received_));
    auto* layout = new QHBoxLayout(row.widget);
    row.picture = new QLabel(row.widget);
    row.picture->setObjectName(QStringLiteral("picture"));
    row.picture->setFrameShape(QFrame::Box);
    row.picture->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto* warnings = new QLabel(warningText(ticket, received_, file), row.widget);
    warnings->setObjectName(QStringLiteral("warnings"));
    warnings->setWordWrap(true);
    warnings->setTextInteractionFlags(Qt::TextSelectableByMouse);
    warnings->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    warnings->setFixedWidth(kWarningsWidth);
    layout->addWidget(row.picture, 0, Qt::AlignTop);
    layout->addWidget(warnings, 0, Qt::AlignTop);
    layout->addStretch(1);
    // Scaled from 32 bits, as the printer drew it; its one-bit dots are the same pixels.
    row.image = ticket.image.convertToFormat(QImage::Format_RGB32);
    fit(row);
    list_->insertWidget(0, row.widget);
    // rows_ keeps the same order as the layout, newest at the front, so the oldest row is always
    // at the back.
    rows_.push_front(row);

    while (rows_.size() > kTicketsShown) {
        // Deleting the row's widget also takes it out of the list layout; with 30 shown, the 31st
        // ticket removes the first.
        delete rows_.back().widget;
        rows_.pop_back();
    }
    updateStatus();
}

void TicketWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (Row& row : rows_)
        fit(row);
}

void TicketWindow::fit(Row& row) const
{
    // For a window 1100 wide, room is 1100 − 320 − 80 = 700, so a 1000-dot image is scaled down to
    // 700 wide; narrower images keep their own size, and room never drops below 100.
    const int room = std::max(100, width() - kWarningsWidth - kMargin * 2);
    const QImage shown = row.image.width() > room
                             ? row.image.scaledToWidth(room, Qt::SmoothTransformation)
                             : row.image;
    row.picture->setPixmap(QPixmap::fromImage(shown));
}

void TicketWindow::updateStatus()
{
    QString text =
        QStringLiteral("Listening on %1 – %2 received").arg(listening_, ticketsText(received_));
    // The shown count is added only once older rows have been let go.
    if (received_ > static_cast<qint64>(rows_.size()))
        text += QStringLiteral(", the newest %1 shown").arg(rows_.size());
    status_->setText(text);
}

} // namespace ombrel::printer_app
