#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace ombrel::editor {

// Lets a graphic row take a picture file dropped on its text field or its "get graphics"
// button, as if picked in the file dialog. Rows of other kinds leave the drop to the
// control itself.
class GraphicDropTarget : public QObject
{
public:
    // `isGraphicRow` tells whether the row takes pictures now; `take` imports the file.
    GraphicDropTarget(int row, std::function<bool(int)> isGraphicRow,
                      std::function<void(int, const QString&)> take, QObject* parent);

    // Watches `control` for drops.
    void watch(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int row_;
    std::function<bool(int)> is_graphic_row_;
    std::function<void(int, const QString&)> take_;
};

} // namespace ombrel::editor
