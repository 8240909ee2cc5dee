#pragma once

#include <QObject>
#include <QString>

class QSlider;

namespace ombrel::editor {

// Shows a slider's position next to its handle while it is dragged or moved with the
// keyboard, since the slider itself shows no number: "row 3: 120 dots".
class SliderValueTip : public QObject
{
public:
    SliderValueTip(QSlider* slider, QString label);

    // The text shown for a position.
    QString text(int value) const;

private:
    void show(int value);

    QSlider* slider_;
    QString label_;
};

} // namespace ombrel::editor
