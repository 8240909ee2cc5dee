// After a layout is opened or an undo step is written, each row's "get graphics" button
// shows by the row's kind, so that a graphic row can always be given its picture.

#include "layout_file_window_fixture.h"

#include "files/layout_file.h"
#include "model/demonstration_ticket.h"
#include "model/layout_writer.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QMenuBar>
#include <QPushButton>

namespace ombrel::editor::test {
namespace {

class GraphicButtonRestoreTest : public LayoutFileWindowTest
{
protected:
    QPushButton* button(int i) const
    {
        return window->findChild<QPushButton*>(QStringLiteral("get_file%1").arg(i));
    }
    QComboBox* font(int i) const
    {
        return window->findChild<QComboBox*>(QStringLiteral("font%1").arg(i));
    }
};

TEST_F(GraphicButtonRestoreTest, TheButtonsFollowTheKindsOfTheOpenedLayout)
{
    model::TicketLayout layout;
    model::LayoutRecordWriter writer(layout);
    model::writeDemonstrationTicket(writer);
    layout.rows[4].font = "BMP";
    layout.rows[6].font = "pcx";
    const std::string bytes = files::fileFromLayout(layout);
    const QString path = folder.filePath("graphic_rows.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())),
              static_cast<qint64>(bytes.size()));
    file.close();

    font(5)->setCurrentText("BMP"); // shown before the restore, an F-font row in the file
    ASSERT_TRUE(button(5)->isVisible());
    dialogs.answer = UnsavedAnswer::Discard;
    dialogs.open_file = path;
    press("restore");

    const struct
    {
        int row;
        bool shown;
    } cases[] = {{4, true}, {5, false}, {6, true}, {0, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(button(c.row)->isVisible(), c.shown) << "row " << c.row;
        EXPECT_EQ(window->layout().rows[c.row].get_file, c.shown) << "row " << c.row;
    }
    // An undo step written back follows the kinds too.
    trigger("EditUndo");
    EXPECT_TRUE(button(5)->isVisible());
    EXPECT_FALSE(button(4)->isVisible());
}

} // namespace
} // namespace ombrel::editor::test
