#include "qt_dialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace ombrel::editor {

std::optional<QString> QtDialogs::openFileName(QWidget* parent, const QString& filterText)
{
    // The filter texts the window passes ("text/bmp/pcx", "text/plain") name no file
    // pattern, so they serve as the dialog's title and every file is offered.
    const QString name = QFileDialog::getOpenFileName(parent, filterText);
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

std::optional<QString> QtDialogs::saveFileName(QWidget* parent, const QString& defaultName)
{
    const QString name = QFileDialog::getSaveFileName(parent, QString(), defaultName);
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

bool QtDialogs::confirmPrint(QPrinter& printer)
{
    QPrintDialog dialog(&printer);
    return dialog.exec() == QDialog::Accepted;
}

void QtDialogs::showError(QWidget* parent, const QString& title, const QString& message)
{
    QMessageBox::warning(parent, title, message);
}

std::optional<int> QtDialogs::chooseItem(QWidget* parent, const QString& title,
                                         const QString& label, const QStringList& items)
{
    bool chosen = false;
    const QString item = QInputDialog::getItem(parent, title, label, items, 0, false, &chosen);
    if (!chosen || !items.contains(item))
        return std::nullopt;
    return static_cast<int>(items.indexOf(item));
}

std::optional<int> QtDialogs::askQuestion(QWidget* parent, const QString& title,
                                          const QString& question, const QStringList& answers)
{
    QMessageBox box(QMessageBox::Question, title, question, QMessageBox::NoButton, parent);
    std::vector<QAbstractButton*> buttons;
    for (qsizetype i = 0; i < answers.size(); ++i) {
        const bool last = i + 1 == answers.size();
        buttons.push_back(
            box.addButton(answers[i], last ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
    }
    // The last answer changes nothing: Escape and the title bar's close button give it.
    if (!buttons.empty())
        box.setEscapeButton(buttons.back());
    box.exec();
    const auto chosen = std::find(buttons.begin(), buttons.end(), box.clickedButton());
    if (chosen == buttons.end())
        return std::nullopt;
    return static_cast<int>(chosen - buttons.begin());
}

void QtDialogs::showMessage(QWidget* parent, const QString& title, const QString& message)
{
    QMessageBox::information(parent, title, message);
}

} // namespace ombrel::editor
