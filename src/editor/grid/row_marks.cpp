/*
 * Builds one hidden red label per generated row, beside that row's slider. On each show() it
 * groups the layout checks' findings by row and joins each row's texts into the label's tooltip
 * and accessible name. A label is shown only while its row has at least one finding.
 */
#include "editor/grid/row_marks.h"

#include <QLabel>
#include <QSlider>
#include <QStringList>

namespace ombrel::editor {

namespace {

// The bar fits the margin left of the row sliders.
constexpr int kLeft = 2;
constexpr int kWidth = 6;

} // namespace

RowMarks::RowMarks(QWidget* surface, const EditorWidgets& widgets)
{
    // Each mark copies its row slider's top and height, so it lines up with its row without a
    // layout of its own.
    for (int i = 0; i < model::kGeneratedRowCount; ++i) {
        auto* mark = new QLabel(surface);
        mark->setObjectName(QStringLiteral("row_mark%1").arg(i));
        const QRect slider = widgets.row.at(static_cast<std::size_t>(i))->geometry();
        mark->setGeometry(kLeft, slider.top(), kWidth, slider.height());
        mark->setAutoFillBackground(true);
        QPalette palette = mark->palette();
        palette.setColor(QPalette::Window, QColor(0xD0, 0x00, 0x00));
        mark->setPalette(palette);
        mark->hide();
        marks_[static_cast<std::size_t>(i)] = mark;
    }
}

void RowMarks::show(const std::vector<lint::Finding>& findings)
{
    // Findings are gathered per row, so several findings for one row share one tooltip, one per
    // line.
    std::array<QStringList, model::kGeneratedRowCount> texts;
    for (const lint::Finding& finding : findings)
        texts.at(static_cast<std::size_t>(finding.row))
            .append(QString::fromStdString(lint::findingText(finding)));
    for (std::size_t i = 0; i < marks_.size(); ++i) {
        const QString words = texts[i].join('\n');
        // Set only when the text changed; an unchanged tooltip is not set again.
        if (marks_[i]->toolTip() != words) {
            marks_[i]->setToolTip(words);
            marks_[i]->setAccessibleName(words);
        }
        // An empty text means the row has no finding, so its mark hides.
        marks_[i]->setVisible(!words.isEmpty());
    }
}

} // namespace ombrel::editor
