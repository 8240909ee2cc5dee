#pragma once

#include "editor/printed_view/printed_copy.h"

#include <QWidget>

namespace ombrel::editor {

// Draws a printed ticket: its dots black on white inside the ticket's edge, and a red outline
// with the row's number over each row that will print wrong, whose words show as the
// outline's tooltip. It fits the ticket into its area, or shows it at a zoom factor, where
// 1 is one dot a pixel; a scroll area around it then pans.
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

signals:
    // Ctrl and the wheel: steps > 0 zoom in.
    void zoomStepped(int steps);

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    const PrintedCopy* copy_ = nullptr;
    double zoom_ = 0;
};

} // namespace ombrel::editor
