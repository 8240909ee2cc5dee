/*
 * Shows one printed copy of the last pass's job: a scroll area holding the canvas, a row with the
 * copy selector, the pointer's dot and the zoom, and the findings list beneath. A pass only stores
 * its layout, job and findings and marks them stale, and render() makes the copy while the view is
 * visible or at its next show. The view counts copies from 0 in copy_, while the spin box and
 * showCopyNumber() count from 1. showSelector() brings the selector and zoom label in line after
 * every change, and a zoom of 0 means the ticket is fitted into the viewport.
 */
#include "editor/printed_view/printed_ticket_view.h"

#include "editor/printed_view/printed_ticket_canvas.h"
#include "model/slider_limits.h"

#include <QBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

namespace ombrel::editor {

namespace {

// Each zoom step multiplies or divides the scale by 1.25, and the zoom is kept between 5 % and
// 1600 %, which is why the zoom label is sized for "fit, 1600 %".
constexpr double kZoomStep = 1.25;
constexpr double kSmallestZoom = 0.05;
constexpr double kLargestZoom = 16;
// The findings list shows this many lines and scrolls for more.
constexpr int kFindingLines = 4;

// A fixed US English locale groups thousands with commas whatever the system's locale is, so 1000
// reads "1,000".
QString grouped(std::int64_t n)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(static_cast<qlonglong>(n));
}

// With Qt::TabFocus, Tab reaches these buttons but a click on one does not take the keyboard
// focus.
QPushButton* selectorButton(QWidget* parent, const char* name, const QString& caption,
                            const QString& tip)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(tip);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

// The point's y is said as the row and its x as the column.
QString pointerText(QPoint dots)
{
    return QStringLiteral("row %1, column %2").arg(dots.y()).arg(dots.x());
}

QString copyOfText(std::int64_t number, std::int64_t copies)
{
    return QStringLiteral("copy %1 of %2").arg(grouped(number), grouped(copies));
}

PrintedTicketView::PrintedTicketView(QWidget* parent) : QWidget(parent)
{
    setObjectName("printed_ticket");
    setAutoFillBackground(true);
    setGeometry(kArea);

    // The canvas gets no parent here, because setWidget() below hands it to the scroll area.
    canvas_ = new PrintedTicketCanvas;
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName("printed_ticket_area");
    scroll_->setWidget(canvas_);
    scroll_->setWidgetResizable(true);
    scroll_->setAlignment(Qt::AlignCenter);

    first_ = selectorButton(this, "copy_first", "first", "Shows the job's first copy");
    previous_ = selectorButton(this, "copy_previous", "previous", "Shows the copy before this one");
    number_ = new QSpinBox(this);
    number_->setObjectName("copy_number");
    // The range stays 1..1 until showSelector() sets the job's count, and without keyboard
    // tracking a typed number applies only when it is confirmed.
    number_->setRange(1, 1);
    number_->setKeyboardTracking(false);
    number_->setToolTip(QStringLiteral("The copy shown, from 1 to the job's number of copies"));
    next_ = selectorButton(this, "copy_next", "next", "Shows the copy after this one");
    last_ = selectorButton(this, "copy_last", "last", "Shows the job's last copy");
    copy_of_ = new QLabel(this);
    copy_of_->setObjectName("copy_of");
    // The label is sized for "copy 50,000 of 50,000" plus 8 pixels, so the selector row does not
    // shift as the number grows.
    copy_of_->setMinimumWidth(copy_of_->fontMetrics().horizontalAdvance(copyOfText(50000, 50000)) +
                              8);
    zoom_label_ = new QLabel(this);
    zoom_label_->setObjectName("printed_zoom");
    zoom_label_->setMinimumWidth(zoom_label_->fontMetrics().horizontalAdvance("fit, 1600 %") + 8);
    zoom_label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pointer_ = new QLabel(this);
    pointer_->setObjectName("printed_pointer");
    pointer_->setMinimumWidth(
        pointer_->fontMetrics().horizontalAdvance(pointerText(QPoint(-9999, -9999))) + 8);
    pointer_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pointer_->setToolTip(QStringLiteral("The dot under the pointer: down from the ticket's top "
                                        "edge, across from its left edge"));

    findings_list_ = new QListWidget(this);
    findings_list_->setObjectName("printed_findings");
    findings_list_->setFixedHeight(findings_list_->fontMetrics().lineSpacing() * kFindingLines +
                                   2 * findings_list_->frameWidth() + 4);

    auto* selector = new QHBoxLayout;
    selector->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : {static_cast<QWidget*>(first_), static_cast<QWidget*>(previous_),
                       static_cast<QWidget*>(number_), static_cast<QWidget*>(next_),
                       static_cast<QWidget*>(last_), static_cast<QWidget*>(copy_of_)})
        selector->addWidget(w);
    selector->addStretch();
    selector->addWidget(pointer_);
    selector->addWidget(zoom_label_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 4, 6, 0);
    column->setSpacing(4);
    column->addLayout(selector);
    column->addWidget(scroll_, 1);
    column->addWidget(findings_list_);
    // The children are laid out inside kArea at once, so zoom() can already read a viewport size
    // when showSelector() runs at the end of the constructor.
    column->activate();

    // copy_ counts from 0 and showCopyNumber() counts from 1. While copy 5 shows (copy_ 4),
    // previous passes 4, which is copy 4, and next passes 6, which is copy 6; the clamp there
    // handles the ends.
    connect(first_, &QPushButton::clicked, this, [this] { showCopyNumber(1); });
    connect(previous_, &QPushButton::clicked, this, [this] { showCopyNumber(copy_); });
    connect(next_, &QPushButton::clicked, this, [this] { showCopyNumber(copy_ + 2); });
    connect(last_, &QPushButton::clicked, this,
            [this] { showCopyNumber(static_cast<std::int64_t>(job_.ticketCount())); });
    connect(number_, &QSpinBox::valueChanged, this, [this](int n) { showCopyNumber(n); });
    connect(canvas_, &PrintedTicketCanvas::zoomStepped, this, &PrintedTicketView::zoomBy);
    connect(canvas_, &PrintedTicketCanvas::pointerMoved, this, [this](std::optional<QPoint> dots) {
        pointer_->setText(dots ? pointerText(*dots) : QString());
    });

    // Shortcuts of the whole window, active while the view is shown.
    const auto shortcut = [this](const QKeySequence& keys, auto slot) {
        auto* s = new QShortcut(keys, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, slot);
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { zoomBy(1); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Plus), [this] { zoomBy(1); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] { zoomBy(-1); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_0), [this] { setZoom(0); });

    showSelector();
}

PrintedTicketView::~PrintedTicketView() = default;

// copy_ is kept across passes, and the render waits for showEvent while the view is hidden.
void PrintedTicketView::showPass(const model::TicketLayout& layout, const model::PrintJob& job,
                                 std::vector<lint::Finding> findings)
{
    layout_ = layout;
    job_ = job; // shares the pass's pieces
    findings_ = std::move(findings);
    stale_ = true;
    if (isVisible())
        render();
}

void PrintedTicketView::showCopyNumber(std::int64_t number)
{
    const auto copies = static_cast<std::int64_t>(job_.ticketCount());
    // The number is clamped to copies 0..copies-1. A job of 1,000 copies turns 0 into copy_ 0 and
    // 5000 into 999, and an empty job gives 0.
    const std::int64_t copy =
        std::clamp<std::int64_t>(number - 1, 0, std::max<std::int64_t>(copies - 1, 0));
    // Asking for the copy already shown only refreshes the selector, for example to undo an
    // out-of-range number, and nothing is rendered again.
    if (copy == copy_ && !stale_) {
        showSelector();
        return;
    }
    copy_ = copy;
    stale_ = true;
    if (isVisible())
        render();
}

void PrintedTicketView::render()
{
    printed_ = maker_.make(layout_, job_, copy_, findings_);
    // The copy number is taken back from what the maker produced, so the selector names the copy
    // actually drawn.
    copy_ = printed_.copy;
    stale_ = false;
    canvas_->setDotsPerInch(model::dotDensity(layout_.dpi));
    // The canvas keeps a pointer to printed_, which stays valid until the next render overwrites
    // it.
    canvas_->showCopy(&printed_);
    findings_list_->clear();
    findings_list_->addItems(printed_.lines);
    showSelector();
}

void PrintedTicketView::showSelector()
{
    const auto copies = static_cast<std::int64_t>(job_.ticketCount());
    {
        // The blocker stops setRange and setValue from emitting valueChanged, which would call
        // showCopyNumber() again.
        const QSignalBlocker blocker(number_);
        number_->setRange(1, static_cast<int>(std::max<std::int64_t>(copies, 1)));
        number_->setValue(static_cast<int>(copy_ + 1));
    }
    number_->setEnabled(copies > 1);
    first_->setEnabled(copy_ > 0);
    previous_->setEnabled(copy_ > 0);
    next_->setEnabled(copy_ + 1 < copies);
    last_->setEnabled(copy_ + 1 < copies);
    // An empty job reads "copy 0 of 0".
    copy_of_->setText(copyOfText(copies == 0 ? 0 : copy_ + 1, copies));
    const double z = zoom();
    // When fitted, the label shows the fit scale, so a fitted scale of 0.5 reads "fit, 50 %".
    zoom_label_->setText(canvas_->zoom() > 0
                             ? QStringLiteral("%1 %").arg(std::lround(z * 100))
                             : QStringLiteral("fit, %1 %").arg(std::lround(z * 100)));
}

double PrintedTicketView::zoom() const
{
    // This returns the scale actually drawn: the set zoom, or else the scale that fits the
    // viewport.
    return canvas_->zoom() > 0 ? canvas_->zoom() : canvas_->fitScale(scroll_->viewport()->size());
}

void PrintedTicketView::setZoom(double zoom)
{
    // While fitting, the scroll area sizes the canvas to its viewport. At a set zoom it stops
    // doing so, and its scroll bars pan the canvas.
    scroll_->setWidgetResizable(zoom <= 0);
    canvas_->setZoom(zoom <= 0 ? 0 : std::clamp(zoom, kSmallestZoom, kLargestZoom));
    showSelector();
}

void PrintedTicketView::zoomBy(int steps)
{
    // Stepping from the fitted state starts from the fit scale, so the first step leaves fit mode.
    double z = zoom() * std::pow(kZoomStep, steps);
    // Steps pass through 100 %, where one dot is one pixel.
    const double from = zoom();
    // A step that would cross 100 % stops there. From 0.9, one step in gives 1.125, which becomes
    // 1, and a further step from 1 gives 1.25.
    if ((from < 1 && z > 1) || (from > 1 && z < 1))
        z = 1;
    setZoom(z);
}

void PrintedTicketView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Renders a pass or copy choice that arrived while the view was hidden.
    if (stale_)
        render();
}

void PrintedTicketView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The fit scale follows the viewport's size, so the zoom label is refreshed after every
    // resize.
    showSelector();
}

} // namespace ombrel::editor
