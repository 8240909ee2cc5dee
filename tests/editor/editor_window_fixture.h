#pragma once

#include "window_test_support.h"

#include "editor/command_pane/command_pane.h"
#include "editor/window/main_window.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace ombrel::editor::test {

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
