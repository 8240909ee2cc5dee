/*
 * Describes font table entries in words and shows those words beside each code in a font box's
 * drop-down list. fontWords looks a font text up in the table and hands the entry to
 * fontEntryWords, which picks its wording by the entry's kind. The delegate calls fontWords for
 * each list item it draws. FontBox::showPopup installs that delegate and widens the list only on
 * the first open; later opens reuse that setup, and the box's own text stays the bare code.
 */
#include "editor/grid/font_box.h"

#include <QAbstractItemView>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

namespace ombrel::editor {

namespace {

QString latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// The words start with a comma so they can be appended as they are: bold alone gives ", bold",
// which makes "resident font, 24 dots, bold".
QString styleWords(bool bold, bool italic)
{
    if (bold && italic)
        return QStringLiteral(", bold italic");
    if (bold)
        return QStringLiteral(", bold");
    if (italic)
        return QStringLiteral(", italic");
    return {};
}

QString levelName(model::QrLevel level)
{
    switch (level) {
    case model::QrLevel::L:
        return QStringLiteral("L");
    case model::QrLevel::M:
        return QStringLiteral("M");
    case model::QrLevel::Q:
        return QStringLiteral("Q");
    case model::QrLevel::H:
        return QStringLiteral("H");
    }
    // Reached only for a value outside the four named levels, which then gets no level letter.
    return {};
}

// Draws an entry as its code, a gap, then its words in a lighter colour.
class FontWordsDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        const QString code = QStyledItemDelegate::displayText(value, locale);
        const QString words = fontWords(code);
        // A code the table does not know is shown alone, with no gap after it.
        return words.isEmpty() ? code : code + QStringLiteral("   ") + words;
    }
};

} // namespace

QString fontEntryWords(const model::FontEntry& entry)
{
    switch (entry.kind) {
    case model::FieldKind::PlainText:
        return QStringLiteral("resident font, %1 dots%2")
            .arg(entry.printer.dots)
            .arg(styleWords(entry.printer.bold, entry.printer.italic));
    case model::FieldKind::ScalableText:
        return QStringLiteral("scalable font, size from the height%1")
            .arg(styleWords(entry.printer.bold, entry.printer.italic));
    case model::FieldKind::Barcode:
        return QStringLiteral("barcode, %1").arg(latin1(entry.symbology->standard_name));
    case model::FieldKind::TwoD:
        return QStringLiteral("2D code, %1, level %2")
            .arg(latin1(entry.symbology->standard_name),
                 levelName(entry.symbology->error_correction));
    case model::FieldKind::Graphics:
        return QStringLiteral("graphic, %1 file").arg(latin1(entry.name).toUpper());
    }
    return {};
}

QString fontWords(const QString& font)
{
    const model::FontEntry* entry = model::findFont(font.toStdString());
    return entry == nullptr ? QString() : fontEntryWords(*entry);
}

void FontBox::showPopup()
{
    if (!dressed_) {
        // Set before the setup runs, so the delegate is installed and the width measured only once
        // per box.
        dressed_ = true;
        QAbstractItemView* list = view();
        list->setItemDelegate(new FontWordsDelegate(list));
        list->setTextElideMode(Qt::ElideNone);
        int widest = 0;
        for (int i = 0; i < count(); ++i) {
            const QString shown = itemText(i) + QStringLiteral("   ") + fontWords(itemText(i));
            widest = std::max(widest, list->fontMetrics().horizontalAdvance(shown));
        }
        // The list gets the widest "code, gap, words" text plus the scroll bar's width plus a
        // 24-pixel margin; with eliding off, no entry is cut.
        list->setMinimumWidth(widest + list->verticalScrollBar()->sizeHint().width() + 24);
    }
    QComboBox::showPopup();
}

} // namespace ombrel::editor
