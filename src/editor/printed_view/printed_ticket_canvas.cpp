#include "editor/printed_view/printed_ticket_canvas.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>

namespace ombrel::editor {

namespace {

// Room around the ticket for its edge and the marks' row numbers.
constexpr int kMargin = 12;
const QColor kMarkColour(0xD0, 0x00, 0x00);

} // namespace

PrintedTicketCanvas::PrintedTicketCanvas(QWidget* parent) : QWidget(parent)
{
    setObjectName("printed_ticket_canvas");
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PrintedTicketCanvas::showCopy(const PrintedCopy* copy)
{
    copy_ = copy;
    if (zoom_ > 0 && copy_ != nullptr && !copy_->image.isNull())
        resize((QSizeF(copy_->image.size()) * zoom_).toSize() + QSize(2 * kMargin, 2 * kMargin));
    update();
}

double PrintedTicketCanvas::fitScale(QSize area) const
{
    if (copy_ == nullptr || copy_->image.isNull())
        return 1;
    const QSize room = area - QSize(2 * kMargin, 2 * kMargin);
    return std::max(0.01, std::min(static_cast<double>(room.width()) / copy_->image.width(),
                                   static_cast<double>(room.height()) / copy_->image.height()));
}

void PrintedTicketCanvas::setZoom(double zoom)
{
    zoom_ = zoom;
    showCopy(copy_);
}

double PrintedTicketCanvas::scale() const
{
    return zoom_ > 0 ? zoom_ : fitScale(size());
}

QPointF PrintedTicketCanvas::ticketOrigin() const
{
    if (copy_ == nullptr || copy_->image.isNull())
        return {};
    const QSizeF drawn = QSizeF(copy_->image.size()) * scale();
    return {std::max<double>(kMargin, (width() - drawn.width()) / 2),
            std::max<double>(kMargin, (height() - drawn.height()) / 2)};
}

QRectF PrintedTicketCanvas::onCanvas(const QRect& dots) const
{
    const double s = scale();
    return {ticketOrigin() + QPointF(dots.x(), dots.y()) * s, QSizeF(dots.size()) * s};
}

void PrintedTicketCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Mid));
    if (copy_ == nullptr || copy_->image.isNull()) {
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(rect().adjusted(kMargin, kMargin, -kMargin, -kMargin),
                         Qt::AlignCenter | Qt::TextWordWrap, copy_ ? copy_->note : QString());
        return;
    }
    const QRectF ticket = onCanvas(copy_->image.rect());
    // The dots stay sharp at every zoom: no smoothing.
    painter.drawImage(ticket, copy_->image);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(ticket.adjusted(-1, -1, 0, 0));

    painter.setRenderHint(QPainter::Antialiasing);
    QFont small = font();
    small.setBold(true);
    painter.setFont(small);
    for (const TicketMark& mark : copy_->marks) {
        const QRectF box = onCanvas(mark.dots).adjusted(-2, -2, 2, 2);
        painter.setPen(QPen(kMarkColour, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
        const QString number = QString::number(mark.row + 1);
        const QRectF label = painter.fontMetrics().boundingRect(number).adjusted(-2, 0, 2, 0);
        const QRectF tag(box.topLeft() - QPointF(0, label.height()), label.size());
        painter.fillRect(tag, kMarkColour);
        painter.setPen(Qt::white);
        painter.drawText(tag, Qt::AlignCenter, number);
    }
}

void PrintedTicketCanvas::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        event->ignore(); // the scroll area pans
        return;
    }
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        emit zoomStepped(steps);
    event->accept();
}

bool PrintedTicketCanvas::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    QStringList texts;
    if (copy_ != nullptr) {
        for (const TicketMark& mark : copy_->marks) {
            if (onCanvas(mark.dots).adjusted(-4, -4, 4, 4).contains(help->pos()))
                texts.append(mark.texts);
        }
    }
    if (texts.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), texts.join('\n'), this);
    return true;
}

} // namespace ombrel::editor
