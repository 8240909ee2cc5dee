/*
 * Shows a tooltip below the handle's spot for a value, with the label, the value and the maximum.
 * The object is the slider's child, so it goes when the slider goes. Drags report through
 * sliderMoved. Other value changes show the tip only while the slider has the focus or is held
 * down, so values set from code stay quiet.
 */
#include "editor/grid/slider_value_tip.h"

#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolTip>

namespace ombrel::editor {

SliderValueTip::SliderValueTip(QSlider* slider, QString label)
    : QObject(slider), slider_(slider), label_(std::move(label))
{
    // Dragging moves the handle without changing the value until it is let go.
    connect(slider, &QSlider::sliderMoved, this, &SliderValueTip::show);
    // Covers keys and clicks on the track; with the slider held down, a value change shows the tip
    // as well.
    connect(slider, &QSlider::valueChanged, this, [this](int value) {
        if (slider_->hasFocus() || slider_->isSliderDown())
            show(value);
    });
}

QString SliderValueTip::text(int value) const
{
    // Example: label "row 3", value 120 and maximum 400 give "row 3: 120 dots (0 to 400)".
    return QStringLiteral("%1: %2 dots (0 to %3)").arg(label_).arg(value).arg(slider_->maximum());
}

void SliderValueTip::show(int value)
{
    // The style option is filled for `value` instead of being read from the slider, because during
    // a drag the slider's own value is still the old one.
    QStyleOptionSlider option;
    option.initFrom(slider_);
    option.orientation = slider_->orientation();
    option.minimum = slider_->minimum();
    option.maximum = slider_->maximum();
    option.sliderPosition = value;
    option.sliderValue = value;
    const QRect handle = slider_->style()->subControlRect(QStyle::CC_Slider, &option,
                                                          QStyle::SC_SliderHandle, slider_);
    // The tip goes at the handle's bottom-left corner, mapped to screen coordinates.
    QToolTip::showText(slider_->mapToGlobal(handle.bottomLeft()), text(value), slider_);
}

} // namespace ombrel::editor
