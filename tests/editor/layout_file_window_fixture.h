#pragma once

#include "editor/common/dialogs.h"
#include "editor/window/main_window.h"

#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace ombrel::editor::test {

// Answers the layout dialogs with prepared files and the unsaved-changes question with a
// prepared answer, and counts the questions.
class LayoutFileDialogs : public Dialogs
{
public:
    std::optional<QString> openFileName(QWidget*, const QString&) override { return open_file; }
    std::optional<QString> saveFileName(QWidget*, const QString& name) override
    {
        ++save_dialogs;
        save_default = name;
        return save_file;
    }
    bool confirmPrint(QPrinter&) override { return false; }
    void showError(QWidget*, const QString&, const QString& message) override { errors << message; }
    UnsavedAnswer askUnsavedChanges(QWidget*, const QString&) override
    {
        ++questions;
        return answer;
    }

    std::optional<QString> open_file;
    std::optional<QString> save_file;
    UnsavedAnswer answer = UnsavedAnswer::Cancel;
    int questions = 0;
    int save_dialogs = 0;
    QString save_default;
    QStringList errors;
};

// A window that has run its opening step, with scripted dialogs, a folder of its own for
// layout files, and no recent files kept from an earlier test.
class LayoutFileWindowTest : public ::testing::Test
{
public: // the edit tables below call these
    void SetUp() override;
    void TearDown() override;

    QLineEdit* field(const QString& name) const { return window->findChild<QLineEdit*>(name); }
    QString pane() const;
    void trigger(const char* action) const;
    void press(const char* button) const;
    // Writes a layout file whose row 0 text is `text` (the demonstration ticket otherwise).
    QString writeLayoutFile(const QString& name, const std::string& text) const;
    QByteArray fileBytes(const QString& path) const;

    LayoutFileDialogs dialogs;
    QTemporaryDir folder;
    std::unique_ptr<MainWindow> window;
};

} // namespace ombrel::editor::test
