// Help in the window: a tooltip on every control, the sliders' positions while they move,
// the Help menu; and a window smaller than its design that scrolls to every control.

#include "editor/grid/control_tips.h"
#include "editor/window/help_menu.h"
#include "editor_window_fixture.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QToolTip>

namespace ombrel::editor::test {
namespace {

// Every control a user works with: the window's buttons, fields, lists and sliders.
QList<QWidget*> controls(const MainWindow& window)
{
    QList<QWidget*> all;
    for (QWidget* widget : window.centralWidget()->findChildren<QWidget*>()) {
        if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
            qobject_cast<QComboBox*>(widget) || qobject_cast<QSlider*>(widget) ||
            qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<CommandPane*>(widget)) {
            // The line edit inside an editable list or a number box belongs to it.
            if (qobject_cast<QComboBox*>(widget->parentWidget()) ||
                qobject_cast<QAbstractSpinBox*>(widget->parentWidget()))
                continue;
            all << widget;
        }
    }
    return all;
}

TEST_F(EditorWindowTest, EveryControlSaysWhatItDoesAndItsRange)
{
    const QList<QWidget*> all = controls(*window);
    EXPECT_GE(all.size(), 19 * 10 + 13);
    for (QWidget* control : all) {
        if (control->objectName().isEmpty())
            continue; // the scroll bars' own buttons
        SCOPED_TRACE(control->objectName().toStdString());
        const QString tip = ControlTips::toolTipOf(control);
        EXPECT_GT(tip.size(), 20) << tip.toStdString();
        // Fields that take numbers say which.
        if (qobject_cast<QSlider*>(control) || control->objectName().startsWith("height") ||
            control->objectName().startsWith("sd") || control->objectName() == "twidth") {
            EXPECT_TRUE(tip.contains(" to ")) << tip.toStdString();
        }
    }
    EXPECT_TRUE(ControlTips::toolTipOf(find<QSlider>("row3")).contains("0 to 659 dots"));
    find<QComboBox>("dpi")->setCurrentText("300");
    EXPECT_TRUE(ControlTips::toolTipOf(find<QSlider>("row3")).contains("0 to 991 dots"));
}

TEST_F(EditorWindowTest, AMessageOfTheWindowFollowsTheControlsHelp)
{
    auto* address = find<QLineEdit>("ip_address");
    // The refused connection of the opening step.
    const QString tip = ControlTips::toolTipOf(address);
    EXPECT_TRUE(tip.startsWith("Printer address: HOST, HOST:PORT or [IPv6]:PORT"));
    EXPECT_TRUE(tip.endsWith(address->toolTip())) << tip.toStdString();
}

TEST_F(EditorWindowTest, SlidersShowTheirPositionWhileMoved)
{
    const struct
    {
        const char* slider;
        int value;
        bool dragged; // else moved with the keyboard
        const char* shown;
    } cases[] = {
        {"row3", 120, true, "row 4, down: 120 dots (0 to 659)"},
        {"column7", 400, true, "row 8, across: 400 dots (0 to 1187)"},
        {"row0", 11, false, "row 1, down: 11 dots (0 to 659)"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(testing::Message() << "row " << i << ": " << c.slider);
        QToolTip::hideText();
        auto* slider = find<QSlider>(c.slider);
        if (c.dragged) {
            slider->setSliderDown(true);
            slider->setSliderPosition(c.value); // as a drag moves it
        } else {
            focus(slider);
            QTest::keyClick(slider, Qt::Key_Right);
        }
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text().toStdString(), c.shown);
        slider->setSliderDown(false);
    }
}

TEST_F(EditorWindowTest, HelpMenuShowsTheCommandLanguageAndAbout)
{
    auto* help = window->findChild<QMenu*>("HelpMenu");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(window->menuBar()->actions().constLast(), help->menuAction()) << "Help comes last";
    auto* language = help->findChild<QAction*>("HelpCommandLanguage");
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(language->shortcut(), QKeySequence(QKeySequence::HelpContents));
    const QString table = HelpMenu::commandLanguage();
    EXPECT_TRUE(table.startsWith("| Command |"));
    for (const char* command : {"`<RCrow,column>`", "`<HWh,w>`", "`<QR4>`", "`<p>`"})
        EXPECT_TRUE(table.contains(command)) << command;
    language->trigger();
    auto* shown = window->findChild<QWidget*>("commandLanguage");
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());

    QCoreApplication::setApplicationVersion("1.2.3");
    const QString about = HelpMenu::aboutText();
    EXPECT_TRUE(about.contains("Ombrel 1.2.3"));
    EXPECT_TRUE(about.contains("Licence: Apache License 2.0"));
    QCoreApplication::setApplicationVersion(QString());
}

TEST_F(EditorWindowTest, AtFullSizeNothingScrolls)
{
    auto* area = qobject_cast<QScrollArea*>(window->centralWidget());
    ASSERT_NE(area, nullptr);
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    EXPECT_EQ(area->widget()->size(), QSize(1333, 871));
}

// A laptop screen of 1366 by 768: the window fits on it and scrolls to every control, which
// then lies whole in view, uncovered, and takes a click.
TEST_F(EditorWindowTest, OnASmallScreenEveryControlCanBeScrolledToAndUsed)
{
    window->resize(1366, 768 - 30);
    QTest::qWait(0);
    auto* area = qobject_cast<QScrollArea*>(window->centralWidget());
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    const QRect view = area->viewport()->rect();
    for (QWidget* control : controls(*window)) {
        // Controls of a view that is not shown (the printed ticket's) cannot be used.
        if (!control->isVisibleTo(area->widget()) || !area->widget()->isAncestorOf(control))
            continue;
        SCOPED_TRACE(control->objectName().toStdString());
        // The whole control: ensureWidgetVisible shows only a text control's cursor.
        const QPoint centre_in_content = control->mapTo(area->widget(), control->rect().center());
        area->ensureVisible(centre_in_content.x(), centre_in_content.y(), control->width() / 2 + 1,
                            control->height() / 2 + 1);
        const QRect placed(control->mapTo(area->viewport(), QPoint(0, 0)), control->size());
        EXPECT_TRUE(view.contains(placed)) << placed.y() << " in " << view.height();
        const QPoint centre = placed.center();
        QWidget* hit = area->viewport()->childAt(centre);
        EXPECT_TRUE(hit == control || control->isAncestorOf(hit));
    }
    // Keyboard travel brings the focused control into view: the last row's text.
    area->verticalScrollBar()->setValue(0);
    auto* last = find<QLineEdit>("msg18");
    focus(last);
    const QRect placed(last->mapTo(area->viewport(), QPoint(0, 0)), last->size());
    EXPECT_TRUE(view.contains(placed));
    QTest::keyClicks(last, "at the bottom");
    EXPECT_EQ(window->layout().rows[18].msg, "at the bottom");
    // PRINT is reached too: a click there tries to print (the printer's port is closed).
    auto* print = find<QAbstractButton>("BevelButton1");
    area->ensureWidgetVisible(print, 0, 0);
    QTest::mouseClick(print, Qt::LeftButton);
    EXPECT_FALSE(find<QLabel>("error")->isHidden());
}

} // namespace
} // namespace ombrel::editor::test
