#pragma once

#include "editor/printed_view/printed_copy.h"

#include <QWidget>

#include <optional>

namespace ombrel::editor {

// Draws a printed ticket: its dots black on white inside the ticket's edge, and a red outline
// with the row's number over each row that will print wrong, whose words show as the
// outline's tooltip. It fits the ticket into its area, or shows it at a zoom factor, where
// 1 is one dot a pixel; a scroll area around it then pans. Rulers in dots run along its top
// and left edges. The selected row's field is outlined in blue; the pointer's presses, drags
// and the arrow keys are said in dots for whoever moves fields (FieldPlacement).
class PrintedTicketCanvas : public QWidget
{
    Q_OBJECT

public:
    explicit PrintedTicketCanvas(QWidget* parent = nullptr);

    void showCopy(const PrintedCopy* copy);

    // The scale that fits the ticket into `area`.
    double fitScale(QSize area) const;
    // 0 while the ticket fits the area.
    double zoom() const { return zoom_; }
    void setZoom(double zoom);
    // The scale the ticket is drawn at now.
    double scale() const;
    // Where the ticket's top-left dot lies, and a dot rectangle's place on the canvas.
    QPointF ticketOrigin() const;
    QRectF onCanvas(const QRect& dots) const;
    // The ticket's dot under a point of the canvas (outside the ticket too).
    QPointF dotsAt(QPointF onCanvas) const;
    // The row whose field lies under the dot, the smallest where fields overlap; -1 for none.
    int fieldAt(QPointF dots) const;
    // "row 5: F3 at row 120, column 40" for the field under the dot; empty for none.
    QString fieldText(QPointF dots) const;

    // The row outlined as selected; -1 for none.
    void setSelectedRow(int row);
    int selectedRow() const { return selected_; }
    // The rulers' second scale: inches, or millimetres.
    void setRulerMillimetres(bool millimetres);
    // Dots per inch of the ticket shown, for the rulers' second scale.
    void setDotsPerInch(int dots) { dots_per_inch_ = dots; }

signals:
    // Ctrl and the wheel: steps > 0 zoom in.
    void zoomStepped(int steps);
    // The left button went down at this dot, moved with it held, and came up.
    void pressedAt(QPointF dots);
    void draggedTo(QPointF dots, Qt::KeyboardModifiers modifiers);
    void released();
    // A double click, or Enter while the canvas has the focus.
    void activated();
    // An arrow key: the dots to move by.
    void nudged(int across, int down);
    // The pointer is over the canvas at this dot; invalid when it left.
    void pointerMoved(std::optional<QPoint> dots);
    // The context menu asked for at this point of the screen.
    void menuRequested(QPoint global);

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void drawRulers(QPainter& painter, const QRectF& ticket);
    void drawSelection(QPainter& painter);

    const PrintedCopy* copy_ = nullptr;
    double zoom_ = 0;
    int selected_ = -1;
    bool ruler_millimetres_ = false;
    int dots_per_inch_ = 203;
};

// What the pointer is over, in words: "row 5: F3 at row 120, column 40" (rows of the grid
// counted from 1, positions in dots).
QString fieldWords(const FieldArea& field);

} // namespace ombrel::editor
