#pragma once

#include "editor/grid/editor_widgets.h"

#include <QObject>
#include <QString>

#include <functional>
#include <unordered_map>

class QWidget;

namespace ombrel::editor {

class EditedLayout;

// The controls' bindings to the layout record and the editing handlers: each control writes
// its member into the record as it changes; each handler passes the update gate (nothing
// while a restore writes the layout), applies its rule and ends in a repaint request. The
// buttons' presses are said as requests for the window, which owns what they do.
class GridBinding : public QObject
{
    Q_OBJECT

public:
    GridBinding(EditedLayout& edited, EditorWidgets& widgets, QObject* parent);

signals:
    void printRequested();
    void connectRequested();
    void clearFieldsRequested();
    void saveRequested();
    void restoreRequested();
    // "get graphics" of the row was pressed.
    void graphicRequested(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Sets both slider limits from the layout as it stands, or the one an edit governs.
    enum class LimitsToSet
    {
        Rows,
        Columns,
        Both
    };
    void applyEditLimits(LimitsToSet which);
    void bindSettings();
    void bindGridRow(int i);
    void onFocusLoss(QWidget* field, std::function<void()> handler);
    void fieldEdited();
    void fieldTextChanged(int i);
    void cutFieldText(int i, const QString& text);
    void fontChanged(int i);
    void setRowLimit(int limit);
    void setColumnLimit(int limit);

    EditedLayout& edited_;
    EditorWidgets& widgets_;
    std::unordered_map<QObject*, std::function<void()>> focus_loss_handlers_;
};

} // namespace ombrel::editor
