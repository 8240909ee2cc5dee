#pragma once

#include "model/font_table.h"

#include <QComboBox>
#include <QString>

namespace ombrel::editor {

// A row's font box: its list shows each entry's kind and size in words beside its code
// ("F3    resident font, 24 dots"), wide enough that no entry is cut off, while the box's
// text stays the code the layout holds. The words are set up when the list first opens,
// so that the grid's boxes cost nothing more at start-up.
class FontBox : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;

    void showPopup() override;

private:
    bool dressed_ = false;
};

// What a font of the table is, in words: "resident font, 24 dots", "scalable font, bold",
// "barcode, code 128", "2D code, QR code, level L", "graphic, BMP file".
QString fontEntryWords(const model::FontEntry& entry);

// The words for a font text, or none for a text that names no font of the table.
QString fontWords(const QString& font);

} // namespace ombrel::editor
