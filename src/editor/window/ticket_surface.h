#pragma once

#include <QImage>
#include <QWidget>

namespace ombrel::editor {

// The window's content area: the controls sit on it, and beneath them it shows the ticket
// preview that the last generation pass drew.
class TicketSurface : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 1333;
    static constexpr int kHeight = 871;

    explicit TicketSurface(QWidget* parent = nullptr);

    // A transparent image for the next preview to be drawn in: the content area's size, and
    // never less than the window's design size.
    QImage& beginPreview();
    // The size beginPreview gives for the content area as it is now.
    QSize previewSize() const;
    // Shows the preview drawn since beginPreview, repainting only the area where it differs
    // from the one shown before, so that the controls elsewhere are left alone.
    void showPreview();

    const QImage& preview() const { return shown_; }

    // While another view takes the preview area, the surface paints no preview, around
    // that view either: the preview is not drawn then and would show an old ticket.
    void setPreviewHidden(bool hidden);

    QSize sizeHint() const override { return {kWidth, kHeight}; }

signals:
    // The content area now needs a preview of another size.
    void previewSizeChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage shown_;
    QImage drawing_;
    bool hidden_ = false;
};

// The smallest rectangle holding every pixel where two images of one size differ.
QRect differingArea(const QImage& a, const QImage& b);

} // namespace ombrel::editor
