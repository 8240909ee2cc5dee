#pragma once

#include "editor/printed_view/printed_copy.h"
#include "lint/finding.h"
#include "model/print_job.h"
#include "model/ticket_layout.h"

#include <QWidget>

#include <cstdint>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace ombrel::editor {

class PrintedTicketCanvas;

// Which view of the preview area shows, and at which zoom (0 fits the ticket).
struct PrintedViewChoice
{
    bool printed = false;
    double zoom = 0;
    bool snap = false; // a dragged field snaps to multiples of snap_dots
    int snap_dots = 10;
    bool ruler_millimetres = false; // the rulers' second scale: millimetres, else inches
};

// The "Printed ticket" view of the preview area: one copy of the last pass's job as the
// simulated printer prints it, a copy selector ("copy 3 of 1,000"), and what will print
// wrong marked on the ticket and listed in words beneath it. It renders only while shown,
// and only the copy it shows.
class PrintedTicketView : public QWidget
{
    Q_OBJECT

public:
    // Where the view lies on the window's surface: the preview's area above the status line,
    // left of the settings column.
    static constexpr QRect kArea{0, 0, 1110, 430};

    explicit PrintedTicketView(QWidget* parent = nullptr);
    ~PrintedTicketView() override;

    // The result of a pass: the layout the job was made of, the job and the layout checks'
    // findings. Shown at once when the view is visible, else when it is next shown.
    void showPass(const model::TicketLayout& layout, const model::PrintJob& job,
                  std::vector<lint::Finding> findings);

    // Shows copy `number`, counted from 1, within the job's copies.
    void showCopyNumber(std::int64_t number);
    std::int64_t copyNumber() const { return copy_ + 1; }

    // Zoom: 0 fits the ticket into the area; 1 is one dot a pixel.
    void setZoom(double zoom);
    void zoomBy(int steps);
    double zoom() const;

    const PrintedCopy& printedCopy() const { return printed_; }
    // The ticket's drawing, whose presses and keys move fields.
    PrintedTicketCanvas* canvas() const { return canvas_; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void showSelector();

    model::TicketLayout layout_;
    model::PrintJob job_;
    std::vector<lint::Finding> findings_;
    std::int64_t copy_ = 0;
    bool stale_ = true;

    PrintedCopyMaker maker_;
    PrintedCopy printed_;

    PrintedTicketCanvas* canvas_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QPushButton* first_ = nullptr;
    QPushButton* previous_ = nullptr;
    QSpinBox* number_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* last_ = nullptr;
    QLabel* copy_of_ = nullptr;
    QLabel* zoom_label_ = nullptr;
    QLabel* pointer_ = nullptr;
    QListWidget* findings_list_ = nullptr;
};

// "copy 3 of 1,000"
QString copyOfText(std::int64_t number, std::int64_t copies);
// Where the pointer is on the ticket: "row 120, column 40".
QString pointerText(QPoint dots);

} // namespace ombrel::editor
