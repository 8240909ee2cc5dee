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

    // The image the generation pass draws into: transparent, the content area's size.
    QImage& preview() { return preview_; }
    const QImage& preview() const { return preview_; }

    QSize sizeHint() const override { return {kWidth, kHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage preview_;
};

} // namespace ombrel::editor
