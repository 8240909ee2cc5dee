/*
 * Builds and checks the "Numbering" dialog. present fills the fields from the current choice and
 * opens the dialog window-modal without waiting. accept checks the next number, then the step,
 * then the shared counter, shows the first problem it finds in the label beneath the fields, and
 * leaves the dialog open. Only a choice that passes every check closes the dialog, which then
 * hands the choice on through chosen to whatever is connected, such as NumberingRoom::apply.
 */
#include "editor/numbering/numbering_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace ombrel::editor {

namespace {

// The line edit is owned by `parent` and named from a Latin-1 string so it can be found by object
// name.
QLineEdit* field(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

// A whole number of the 64-bit range, as typed (blanks around it allowed).
std::optional<std::int64_t> wholeNumber(const QString& text)
{
    bool valid = false;
    // toLongLong fails on fractions, letters and values outside the 64-bit range: "  1001 " gives
    // 1001, while "1.5" or "12a" gives nothing.
    const qlonglong number = text.trimmed().toLongLong(&valid);
    if (!valid)
        return std::nullopt;
    // qlonglong is 64 bits wide, so the cast keeps every value exactly.
    return static_cast<std::int64_t>(number);
}

} // namespace

NumberingDialog::NumberingDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("numbering_dialog"));
    setWindowTitle(QStringLiteral("Numbering"));
    next_ = field("numbering_next", this);
    step_ = field("numbering_step", this);
    counter_url_ = field("numbering_counter_url", this);
    // An empty URL means no shared counter (SharedCounter::isSet), which is what the placeholder
    // says.
    counter_url_->setPlaceholderText(QStringLiteral("none: the layout numbers its own tickets"));
    counter_name_ = field("numbering_counter_name", this);
    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("numbering_problem"));
    problem_->setWordWrap(true);
    // Hidden until accept finds a problem; present hides it again, so an earlier problem does not
    // show when the dialog is reopened.
    problem_->hide();

    // Made without a parent; the addLayout calls below put them under the dialog's layout, which
    // then owns them.
    auto* own = new QFormLayout;
    own->addRow(QStringLiteral("Next number:"), next_);
    own->addRow(QStringLiteral("Step:"), step_);
    auto* shared = new QFormLayout;
    shared->addRow(QStringLiteral("Database:"), counter_url_);
    shared->addRow(QStringLiteral("Counter name:"), counter_name_);
    auto* ownNote = new QLabel(
        QStringLiteral("${serial} in a row's text prints the ticket's number: the first "
                       "ticket of the next job prints the next number, each ticket after it "
                       "the step more. Kept in the layout file."),
        this);
    ownNote->setWordWrap(true);
    auto* sharedNote = new QLabel(
        QStringLiteral("Stations that print the same layout may share a counter in a database "
                       "(sqlite:PATH or postgresql://user@host/dbname; the password comes from "
                       "PGPASSWORD or ~/.pgpass). Each job then takes its numbers from it "
                       "before it is sent. Kept on this machine, not in the layout."),
        this);
    sharedNote->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("numbering_ok"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("numbering_cancel"));
    // OK goes to the overridden accept, so it checks the fields instead of closing at once.
    connect(buttons, &QDialogButtonBox::accepted, this, &NumberingDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &NumberingDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ownNote);
    layout->addLayout(own);
    layout->addWidget(sharedNote);
    layout->addLayout(shared);
    layout->addWidget(problem_);
    layout->addWidget(buttons);
}

void NumberingDialog::present(const NumberingChoice& current)
{
    // Written as full decimal numbers, so accept reads the same values back when they are left
    // untouched.
    next_->setText(QString::number(current.serial.next));
    step_->setText(QString::number(current.serial.step));
    counter_url_->setText(current.counter.url);
    counter_name_->setText(current.counter.name);
    problem_->hide();
    // Focus goes to the next number with its text selected, so typing replaces it.
    next_->setFocus();
    next_->selectAll();
    // open() shows the dialog window-modal and returns at once; the result arrives later through
    // chosen.
    open();
}

void NumberingDialog::accept()
{
    const std::optional<std::int64_t> next = wholeNumber(next_->text());
    const std::optional<std::int64_t> step = wholeNumber(step_->text());
    NumberingChoice choice;
    // Trimmed so that a URL of only blanks counts as no counter, and blanks alone never make the
    // choice differ from the stored counter.
    choice.counter = {counter_url_->text().trimmed(), counter_name_->text().trimmed()};
    QString problem;
    // Checks stop at the first problem, so a bad next number hides a bad step or counter until it
    // is put right.
    if (!next)
        problem = QStringLiteral("The next number is a whole number, such as 1 or 1001.");
    else if (!step)
        problem = QStringLiteral("The step is a whole number, such as 1.");
    else
        problem = sharedCounterProblem(choice.counter);
    if (!problem.isEmpty()) {
        problem_->setText(problem);
        problem_->show();
        return;
    }
    // Filled only once every check has passed.
    choice.serial = {*next, *step};
    // The dialog is closed before chosen is emitted, so the handler runs with the dialog already
    // accepted.
    QDialog::accept();
    emit chosen(choice);
}

} // namespace ombrel::editor
