/*
 * Draws a PrintedCopy's ticket image, scaled and placed inside a margin, with dot rulers, a second
 * ruler of inches or centimetres, the selected field's dashed frame and red marks numbered by row.
 * Positions go both ways through scale() and ticketOrigin(): onCanvas maps ticket dots to widget
 * pixels for painting and tool tips, and dotsAt maps pointer positions back to dots for the
 * signals. A zoom above 0 resizes the widget to the image; a zoom of 0 or less fits the image to
 * the widget's size. Presses, drags, nudges and zoom steps go out as signals; the canvas moves no
 * field itself.
 */
#include "editor/printed_view/printed_ticket_canvas.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>

namespace ombrel::editor {

namespace {

// Room around the ticket for its edge, the rulers and the marks' row numbers.
constexpr int kMargin = 24;
// The rulers' band in the margin, and the least room between two labelled ticks.
constexpr int kRulerBand = 18;
// In screen pixels, not dots: labelled ticks stand at least this far apart at the current scale.
constexpr double kLabelSpacing = 56;
const QColor kMarkColour(0xD0, 0x00, 0x00);
const QColor kSelectionColour(0x00, 0x55, 0xD0);
const QColor kUnitColour(0x00, 0x55, 0xD0);

// Dots between labelled ticks: the least of these that leaves room for the labels.
int tickStep(double scale)
{
    // The first step whose length in pixels reaches 56: at scale 0.5, 50 dots make 25 pixels and
    // 100 make 50, so 200 is chosen at 100 pixels. Beyond the list, 2000 stands even if the labels
    // crowd.
    static constexpr std::array kSteps{5, 10, 20, 25, 50, 100, 200, 250, 500, 1000, 2000};
    for (const int step : kSteps) {
        if (step * scale >= kLabelSpacing)
            return step;
    }
    return kSteps.back();
}

} // namespace

QString fieldWords(const FieldArea& field)
{
    // Rows are shown counted from 1; the position stays in dots.
    return QStringLiteral("row %1: %2 at row %3, column %4")
        .arg(field.row + 1)
        .arg(field.font.isEmpty() ? QStringLiteral("no font") : field.font)
        .arg(field.at_row)
        .arg(field.at_column);
}

PrintedTicketCanvas::PrintedTicketCanvas(QWidget* parent) : QWidget(parent)
{
    setObjectName("printed_ticket_canvas");
    // The paint event fills the whole widget itself, so nothing beneath need be drawn first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A click gives it the keys (the arrows move the selected field); Tab passes it by, so
    // the window's keyboard order stays as it was.
    setFocusPolicy(Qt::ClickFocus);
    // Move events then come with no button held, which pointerMoved needs.
    setMouseTracking(true);
}

QPointF PrintedTicketCanvas::dotsAt(QPointF onCanvas) const
{
    // The inverse of onCanvas: with the origin at (24, 30) and scale 2, the point (124, 130) is
    // dot (50, 50).
    return (onCanvas - ticketOrigin()) / scale();
}

int PrintedTicketCanvas::fieldAt(QPointF dots) const
{
    if (copy_ == nullptr)
        return -1;
    int found = -1;
    qint64 smallest = 0;
    for (const FieldArea& field : copy_->fields) {
        if (!QRectF(field.dots).contains(dots))
            continue;
        const qint64 area = static_cast<qint64>(field.dots.width()) * field.dots.height();
        // Where areas overlap, the smallest one holding the point wins, and among equal areas the
        // later one, since <= replaces; a small field inside a large one stays reachable.
        if (found < 0 || area <= smallest) {
            found = field.row;
            smallest = area;
        }
    }
    return found;
}

QString PrintedTicketCanvas::fieldText(QPointF dots) const
{
    const int row = fieldAt(dots);
    if (row < 0)
        return {};
    // The first area of that row gives the words.
    for (const FieldArea& field : copy_->fields) {
        if (field.row == row)
            return fieldWords(field);
    }
    return {};
}

void PrintedTicketCanvas::setSelectedRow(int row)
{
    // The same row again makes no repaint.
    if (row == selected_)
        return;
    selected_ = row;
    update();
}

void PrintedTicketCanvas::setRulerMillimetres(bool millimetres)
{
    ruler_millimetres_ = millimetres;
    update();
}

void PrintedTicketCanvas::showCopy(const PrintedCopy* copy)
{
    copy_ = copy;
    // Only a fixed zoom sizes the widget: the image times the zoom plus the margin on each side,
    // so 800 by 400 dots at zoom 1.5 gives 1248 by 648 pixels.
    if (zoom_ > 0 && copy_ != nullptr && !copy_->image.isNull())
        resize((QSizeF(copy_->image.size()) * zoom_).toSize() + QSize(2 * kMargin, 2 * kMargin));
    update();
}

double PrintedTicketCanvas::fitScale(QSize area) const
{
    // With nothing to show the scale is 1, so dotsAt and onCanvas still give numbers.
    if (copy_ == nullptr || copy_->image.isNull())
        return 1;
    const QSize room = area - QSize(2 * kMargin, 2 * kMargin);
    // The smaller ratio lets the whole ticket fit both ways; 0.01 at least keeps the scale
    // positive when the widget is smaller than its margins.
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
    // A zoom of 0 or less means fitting the ticket to the widget.
    return zoom_ > 0 ? zoom_ : fitScale(size());
}

QPointF PrintedTicketCanvas::ticketOrigin() const
{
    if (copy_ == nullptr || copy_->image.isNull())
        return {};
    const QSizeF drawn = QSizeF(copy_->image.size()) * scale();
    // Centred when the widget is larger than the drawn ticket, otherwise held at the margin, so
    // the rulers keep their room on the left and above.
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
    // Without an image the note stands in place of the ticket; with no copy at all the text is
    // empty.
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

    drawRulers(painter, ticket);
    painter.setRenderHint(QPainter::Antialiasing);
    // Only the selection and the marks are antialiased; the image, frame and rulers drawn before
    // are not.
    drawSelection(painter);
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
        // The row number sits in a red tag just above the mark's top-left corner, as wide as the
        // number plus 2 pixels on each side.
        const QRectF tag(box.topLeft() - QPointF(0, label.height()), label.size());
        painter.fillRect(tag, kMarkColour);
        painter.setPen(Qt::white);
        painter.drawText(tag, Qt::AlignCenter, number);
    }
}

void PrintedTicketCanvas::drawRulers(QPainter& painter, const QRectF& ticket)
{
    const double s = scale();
    const QSize dots = copy_->image.size();
    const QRectF top(ticket.left(), ticket.top() - kRulerBand - 2, ticket.width(), kRulerBand);
    const QRectF left(ticket.left() - kRulerBand - 2, ticket.top(), kRulerBand, ticket.height());
    painter.fillRect(top, palette().color(QPalette::Base));
    painter.fillRect(left, palette().color(QPalette::Base));
    QFont tiny = font();
    tiny.setPointSizeF(std::max(6.0, tiny.pointSizeF() * 0.7));
    painter.setFont(tiny);
    const int step = tickStep(s);
    // Minor ticks fall a fifth of a step apart when the step divides by 5: a step of 25 gives one
    // every 5 dots, a step of 5 one every dot.
    const int minor = step % 5 == 0 ? step / 5 : step / 2;
    painter.setPen(QPen(palette().color(QPalette::Text), 1));
    // Counting starts at the ticket's edge, so the labels read in dots from 0, and the far edge
    // gets a tick when it falls on one.
    for (int d = 0; d <= dots.width(); d += minor) {
        const double x = ticket.left() + d * s;
        const bool labelled = d % step == 0;
        painter.drawLine(QPointF(x, top.bottom()), QPointF(x, top.bottom() - (labelled ? 8 : 4)));
        if (labelled)
            painter.drawText(QPointF(x + 2, top.top() + tiny.pointSizeF() + 1), QString::number(d));
    }
    for (int d = 0; d <= dots.height(); d += minor) {
        const double y = ticket.top() + d * s;
        const bool labelled = d % step == 0;
        painter.drawLine(QPointF(left.right(), y), QPointF(left.right() - (labelled ? 8 : 4), y));
        if (labelled) {
            painter.save();
            // The left ruler's labels are turned a quarter turn to run along it.
            painter.translate(left.left() + tiny.pointSizeF() + 1, y + 2);
            painter.rotate(90);
            painter.drawText(QPointF(0, 0), QString::number(d));
            painter.restore();
        }
    }
    // The second scale: a blue tick at every inch, or at every ten millimetres.
    const double unitDots = ruler_millimetres_ ? dots_per_inch_ / 2.54 : dots_per_inch_;
    // Under 6 pixels apart the unit ticks would merge, so none are drawn.
    if (unitDots * s < 6)
        return;
    painter.setPen(QPen(kUnitColour, 1));
    // Starting at 1 leaves the ticket's edge without a unit tick.
    for (int k = 1; k * unitDots <= dots.width(); ++k) {
        const double x = ticket.left() + k * unitDots * s;
        painter.drawLine(QPointF(x, top.top()), QPointF(x, top.top() + 4));
    }
    for (int k = 1; k * unitDots <= dots.height(); ++k) {
        const double y = ticket.top() + k * unitDots * s;
        painter.drawLine(QPointF(left.left(), y), QPointF(left.left() + 4, y));
    }
}

void PrintedTicketCanvas::drawSelection(QPainter& painter)
{
    if (selected_ < 0)
        return;
    // Every area of the selected row is framed; a row that drew nothing on this copy shows no
    // frame.
    for (const FieldArea& field : copy_->fields) {
        if (field.row != selected_)
            continue;
        painter.setPen(QPen(kSelectionColour, 2, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(onCanvas(field.dots).adjusted(-3, -3, 3, 3));
    }
}

void PrintedTicketCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // The press takes the focus, so the arrow keys then reach keyPressEvent.
    setFocus(Qt::MouseFocusReason);
    emit pressedAt(dotsAt(event->position()));
    event->accept();
}

void PrintedTicketCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF dots = dotsAt(event->position());
    // Floored to whole dots: -0.5 gives -1, not 0, so places left of or above the ticket stay
    // negative.
    emit pointerMoved(
        QPoint(static_cast<int>(std::floor(dots.x())), static_cast<int>(std::floor(dots.y()))));
    // buttons() rather than button(): a move event names no button of its own, so the held set
    // tells a drag.
    if (event->buttons() & Qt::LeftButton)
        emit draggedTo(dots, event->modifiers());
    event->accept();
}

void PrintedTicketCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    emit released();
    event->accept();
}

void PrintedTicketCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseDoubleClickEvent(event);
    // Press and release together, so no drag stays open after a double click; activated goes out
    // only while a row is selected.
    emit pressedAt(dotsAt(event->position()));
    emit released();
    if (selected_ >= 0)
        emit activated();
    event->accept();
}

void PrintedTicketCanvas::keyPressEvent(QKeyEvent* event)
{
    // Shift makes each key move 10 dots instead of 1.
    const int step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
    // Without a selected field the keys are the scroll area's and the window's.
    if (selected_ < 0)
        return QWidget::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Left:
        emit nudged(-step, 0);
        return event->accept();
    case Qt::Key_Right:
        emit nudged(step, 0);
        return event->accept();
    case Qt::Key_Up:
        // The row position counts dots downward, so Up moves by a negative step.
        emit nudged(0, -step);
        return event->accept();
    case Qt::Key_Down:
        emit nudged(0, step);
        return event->accept();
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter goes to the selected field's text.
        emit activated();
        return event->accept();
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void PrintedTicketCanvas::leaveEvent(QEvent* event)
{
    // An empty position tells that the pointer has left the canvas.
    emit pointerMoved(std::nullopt);
    QWidget::leaveEvent(event);
}

void PrintedTicketCanvas::contextMenuEvent(QContextMenuEvent* event)
{
    // A right click selects the field under it first, so the menu acts on that row; without a
    // selected row no menu is asked for.
    emit pressedAt(dotsAt(event->pos()));
    emit released();
    if (selected_ >= 0)
        emit menuRequested(event->globalPos());
    event->accept();
}

void PrintedTicketCanvas::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        event->ignore(); // the scroll area pans
        return;
    }
    // Whole notches only, one notch being 120 eighths of a degree; smaller deltas give 0 and no
    // zoom step, and they are not added up.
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
    // The tip lists the field under the pointer, then the texts of every mark within 4 pixels of
    // it.
    if (const QString field = fieldText(dotsAt(help->pos())); !field.isEmpty())
        texts.append(field);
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
    // Tool tip events end here: an empty list hides any tip already shown.
    return true;
}

} // namespace ombrel::editor
