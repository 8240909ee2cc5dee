#pragma once

#include "editor/graphics/graphic_conversion.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QSpinBox;

namespace ombrel::editor {

// Asks how to turn a picture into printer dots: threshold or dithering, the threshold, and
// the size in dots (the height follows the width to keep the picture's proportions).
class ConversionDialog : public QDialog
{
    Q_OBJECT

public:
    ConversionDialog(const ConversionOffer& offer, QWidget* parent = nullptr);

    ConversionChoice choice() const;

private:
    void widthChanged(int width);
    void showInches();

    ConversionOffer offer_;
    QComboBox* method_ = nullptr;
    QSpinBox* threshold_ = nullptr;
    QSpinBox* width_ = nullptr;
    QSpinBox* height_ = nullptr;
    QLabel* inches_ = nullptr;
};

} // namespace ombrel::editor
