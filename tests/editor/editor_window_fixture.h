#pragma once

#include "editor/command_pane.h"
#include "editor/dialogs.h"
#include "editor/main_window.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace ombrel::editor::test {

// Answers every dialog as if the user cancelled it.
class CancellingDialogs : public Dialogs
{
public:
    std::optional<QString> openFileName(QWidget*, const QString&) override { return {}; }
    std::optional<QString> saveFileName(QWidget*, const QString&) override { return {}; }
    bool confirmPrint(QPrinter&) override { return false; }
    void showError(QWidget*, const QString&, const QString&) override {}
};

// A printer address on this machine where nothing listens: a port that was free a moment
// ago on 127.0.0.1.
EditorOptions loopbackOptions();

// A window that has run its opening step, with a counter of its generation passes.
class EditorWindowTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    template <typename T> T* find(const QString& name) const
    {
        T* widget = window->findChild<T*>(name);
        if (!widget)
            ADD_FAILURE() << "no control named " << name.toStdString();
        return widget;
    }

    // The command text the pane holds, without the line breaks it shows it with.
    QString pane() const { return find<CommandPane>("hcode")->commandText(); }
    int passes() const { return static_cast<int>(passSpy->count()); }
    void resetPasses() { passSpy->clear(); }
    // Gives the control keyboard focus the way a click would.
    void focus(QWidget* widget);

    CancellingDialogs dialogs;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<QSignalSpy> passSpy;
};

} // namespace ombrel::editor::test
