/*
 * Gives each editor control a help text kept as a dynamic property and as its accessible
 * description, and installs this object as an event filter on the control. When a ToolTip event
 * arrives, the filter shows a composed text instead of the control's plain tooltip: the help, then
 * for a slider its current range and position, then whatever the window has placed in the
 * control's own toolTip(). The constructor covers the settings controls first, then each grid row
 * through gridHelp, which also attaches a SliderValueTip to each of the row's two sliders.
 * toolTipOf is static, so the same text can be built for any control without a ControlTips at
 * hand.
 */
#include "editor/grid/control_tips.h"

#include "editor/command_pane/command_pane.h"
#include "editor/grid/editor_widgets.h"
#include "editor/grid/slider_value_tip.h"

#include "model/font_table.h"
#include "model/rotation.h"
#include "printer/printer_port.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolTip>

namespace ombrel::editor {

namespace {

// The help text is stored under this property so that toolTip() stays free for the window's
// messages.
constexpr const char* kHelpProperty = "ombrelHelp";

// "0, -90, +90 or 180": the rotation box's texts.
QString rotationChoices()
{
    QStringList texts;
    for (const std::string_view text : model::rotationTexts())
        texts << QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    // The last text is taken off so it can follow " or ", and the rest are joined with ", ": four
    // texts give "a, b, c or d".
    const QString last = texts.takeLast();
    return texts.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

// A slider's range follows the resolution and the ticket's size: said as it is now.
QString sliderRange(const QSlider* slider)
{
    // Read when the tip is shown, so the range follows the current resolution and ticket size. It
    // starts with a comma to continue the help text: a row slider with maximum 812 at 100 reads
    // "…top edge, 0 to 812 dots (the ticket's width in dots). Now at 100. …". Sliders whose object
    // name starts with "row" get the width wording; all the others get the length wording.
    return QStringLiteral(", 0 to %1 dots (%2). Now at %3. Arrow keys move it by 1, Page Up "
                          "and Page Down by 20.")
        .arg(slider->maximum())
        .arg(slider->objectName().startsWith(QStringLiteral("row"))
                 ? QStringLiteral("the ticket's width in dots")
                 : QStringLiteral("the ticket's length in dots less 29"))
        .arg(slider->value());
}

// The fonts of one kind, as the font table lists them: "I25, UPC, EAN13, code39, code128".
QString fontNamesOfKind(model::FieldKind kind)
{
    QStringList names;
    // Keeps the font table's order and only the entries of the given kind.
    for (const model::FontEntry& entry : model::fontList()) {
        if (entry.kind == kind)
            names << QString::fromLatin1(entry.name.data(),
                                         static_cast<qsizetype>(entry.name.size()));
    }
    return names.join(QStringLiteral(", "));
}

} // namespace

ControlTips::ControlTips(const EditorWidgets& w, QObject* parent) : QObject(parent)
{
    help(w.dpi, QStringLiteral("Printer resolution: \"200\" (203 dots per inch) or \"300\" "
                               "(305 dots per inch). Sets the sliders' ranges."));
    help(w.twidth, QStringLiteral("Ticket width in inches, 0 to 9.999. The row sliders reach "
                                  "the width in dots."));
    help(w.tlength, QStringLiteral("Ticket length in inches, 0 to 9.999. The column sliders "
                                   "reach the length in dots less 29."));
    help(w.encoding, QStringLiteral("How the preview reads the texts' bytes: \"ANSI\" "
                                    "(Windows-1252) or \"UTF8\". The printer gets the same "
                                    "bytes either way."));
    help(w.copies, QStringLiteral("Number of tickets to print, 1 or more. Each copy advances "
                                  "the rows' increments once."));
    help(w.print_button, QStringLiteral("Sends the ticket's print job to the printer at the IP "
                                        "address, or with USB checked through the print "
                                        "dialog."));
    help(w.connect_button, QStringLiteral("Closes the printer connection and connects again to "
                                          "the IP address. A job still going out is stopped."));
    help(w.usb, QStringLiteral("Checked: PRINT draws the job as text on a page of a printer "
                               "chosen in the system's print dialog instead of the network."));
    // %1 becomes the port used when the address names none.
    help(w.ip_address,
         QStringLiteral("Printer address: HOST, HOST:PORT or [IPv6]:PORT, the port 1 to 65535 "
                        "(%1 when none). Blue-green while connected, red otherwise. Kept for "
                        "the next run.")
             .arg(printer::kPrinterPort));
    help(w.clear_fields, QStringLiteral("Empties every row's text; positions, kinds, sizes, "
                                        "graphics and settings stay."));
    help(w.save, QStringLiteral("Saves the layout to a file (Return)."));
    help(w.restore, QStringLiteral("Replaces the layout with one from a file (Escape)."));
    help(w.command_pane, QStringLiteral("The ticket's printer commands without graphics, as "
                                        "PRINT sends them. Edits here are replaced at the next "
                                        "change and never printed."));
    // One call per field row, so each row gets its own "Row N" texts.
    for (int i = 0; i < model::kFieldRowCount; ++i)
        gridHelp(w, i);
}

void ControlTips::gridHelp(const EditorWidgets& w, int i)
{
    // Static, so both lists are built on the first call and reused for every later row.
    static const QString barcodes = fontNamesOfKind(model::FieldKind::Barcode);
    static const QString twoDCodes = fontNamesOfKind(model::FieldKind::TwoD);
    const QString row = QStringLiteral("Row %1").arg(i + 1);
    // Only the last row gets this note; it is appended to the font and text help.
    const QString never = i == model::kFieldRowCount - 1
                              ? QStringLiteral(" This row is kept in the layout but never "
                                               "printed.")
                              : QString();
    help(w.row[i], row + QStringLiteral(": dots down from the ticket's top edge"));
    // One value tip for each slider, named with the 1-based row as the help text is.
    new SliderValueTip(w.row[i], QStringLiteral("row %1, down").arg(i + 1));
    help(w.column[i], row + QStringLiteral(": dots across from the ticket's left edge"));
    new SliderValueTip(w.column[i], QStringLiteral("row %1, across").arg(i + 1));
    // The single arg call fills %1 with the barcode names and %2 with the 2D code names.
    help(w.font[i], row +
                        QStringLiteral(": what the row prints. Resident fonts F2, F3, F6, F9, "
                                       "F10, F11, F12, F13; scalable fonts RTF1 to RTF10; "
                                       "barcodes %1; 2D codes %2; graphics BMP and PCX.")
                            .arg(barcodes, twoDCodes) +
                        never);
    help(w.height[i], row + QStringLiteral(": height, 0 to 99. Multiplies a resident font's "
                                           "height; a scalable font's size in points; a "
                                           "barcode's bar height, times 8 dots."));
    help(w.width[i], row + QStringLiteral(": width, 0 to 99. Multiplies a resident font's "
                                          "width; a barcode's narrowest bar and a 2D code's "
                                          "module in dots."));
    help(w.sd[i], row + QStringLiteral(": scale-down, 0 to 9. Divides a resident font's size."));
    help(w.rot[i], row + QStringLiteral(": rotation about the row's position: %1 degrees.")
                             .arg(rotationChoices()));
    help(w.msg[i], row +
                       QStringLiteral(": the text, the barcode or 2D code's data, or the "
                                      "graphic file. Resident fonts F2 to F12 drop "
                                      "characters above code 127 from the end of the text.") +
                       never);
    help(w.get_file[i],
         row + QStringLiteral(": picks the graphic file. A BMP or PCX the printer reads is "
                              "taken as it is; a picture in another format (PNG, JPEG, GIF, "
                              "SVG, ...) becomes a 1-bit BMP at the ticket's resolution. A "
                              "picture dropped on the row does the same."));
    help(w.inc[i], row + QStringLiteral(": increment, a whole number, negative to count down, "
                                        "empty for none. Each copy adds it to the number the "
                                        "text begins with."));
}

void ControlTips::help(QWidget* control, const QString& text)
{
    // Keeping the text under the property lets toolTipOf add it to the live tooltip.
    control->setProperty(kHelpProperty, text);
    // Screen readers get the same text, without the slider range or the window's messages.
    control->setAccessibleDescription(text);
    // Lets eventFilter see this control's ToolTip events.
    control->installEventFilter(this);
}

QString ControlTips::toolTipOf(const QWidget* control)
{
    QString text = control->property(kHelpProperty).toString();
    // Only sliders get a range, and it is computed now instead of stored with the help text.
    if (const auto* slider = qobject_cast<const QSlider*>(control))
        text += sliderRange(slider);
    const QString now = control->toolTip();
    if (now.isEmpty())
        return text;
    // With both texts, a blank line separates the help from the window's message; with only one of
    // them, that one is shown alone.
    return text.isEmpty() ? now : text + QStringLiteral("\n\n") + now;
}

bool ControlTips::eventFilter(QObject* watched, QEvent* event)
{
    // Every other event, and any watched object that is not a widget, goes on to the default
    // handling.
    if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto* control = static_cast<QWidget*>(watched);
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), toolTipOf(control), control);
    // Returning true consumes the event, so the widget does not also show its bare toolTip() in
    // place of the composed text.
    return true;
}

} // namespace ombrel::editor
