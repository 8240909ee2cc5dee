#pragma once

#include "editor/graphics/graphic_conversion.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QSpinBox;

namespace ombrel::editor {

// Asks how to turn a picture into printer dots: threshold or dithering, the threshold, and
// the size in dots (the height follows the width to keep the picture's proportions). A
// preview shows the dots the choices make at the ticket's resolution as they change. The
// dialog starts from the choices last taken in this run: the method and threshold always,
// the size when the picture is of the same size as the last one.
class ConversionDialog : public QDialog
{
    Q_OBJECT

public:
    ConversionDialog(const ConversionOffer& offer, QWidget* parent = nullptr);

    ConversionChoice choice() const;

    void accept() override;

private:
    void widthChanged(int width);
    void showInches();
    void showPreview();

    ConversionOffer offer_;
    QComboBox* method_ = nullptr;
    QSpinBox* threshold_ = nullptr;
    QSpinBox* width_ = nullptr;
    QSpinBox* height_ = nullptr;
    QLabel* inches_ = nullptr;
    QLabel* preview_ = nullptr;
};

} // namespace ombrel::editor
