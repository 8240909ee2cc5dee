#pragma once

#include "editor/numbering/shared_counter.h"
#include "model/system_placeholder.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace ombrel::editor {

// What the "Numbering" dialog sets: the layout's serial (its next number and its step) and
// the machine's shared counter.
struct NumberingChoice
{
    model::SerialNumbering serial;
    SharedCounter counter;
};

// "Numbering…": the next number and the step of the layout's ${serial}, and the database
// counter that this machine's jobs take their numbers from instead, when one is set. It
// only asks: OK says the choice once every field reads right, and a field that does not
// says so beneath them and keeps the dialog open.
class NumberingDialog : public QDialog
{
    Q_OBJECT

public:
    explicit NumberingDialog(QWidget* parent = nullptr);

    // Shows the choice as it stands, window-modal, and returns at once.
    void present(const NumberingChoice& current);

signals:
    void chosen(const ombrel::editor::NumberingChoice& choice);

private:
    void accept() override;

    QLineEdit* next_ = nullptr;
    QLineEdit* step_ = nullptr;
    QLineEdit* counter_url_ = nullptr;
    QLineEdit* counter_name_ = nullptr;
    QLabel* problem_ = nullptr;
};

} // namespace ombrel::editor
