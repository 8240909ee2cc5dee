#pragma once

#include "dialogs.h"
#include "editor_options.h"
#include "editor_widgets.h"
#include "generator/generation_pass.h"
#include "model/ticket_layout.h"
#include "widget_layout_writer.h"

#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class QTcpSocket;

namespace ombrel::printer {
class PrinterLink;
}

namespace ombrel::editor {

class TicketSurface;

// The ticket editor window "main". Its controls hold the ticket layout; a copy of their
// values is kept in a TicketLayout record, updated by each control's change notification
// before that notification's handler runs, so that the generation pass reads the record.
// Every edit ends in a repaint request, which runs one generation pass at once: the pass
// fills the command text pane, colours the address field, writes its values back into the
// texts and heights, and draws the preview beneath the controls.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    MainWindow(Dialogs& dialogs, const EditorOptions& options, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The window's opening step: menu bar, printer connection, keyboard order, start-up
    // slider limits and the demonstration ticket.
    void runOpeningStep();

    // Invalidates the hidden canvas and regenerates the command text and the preview at
    // once. Does nothing while a pass is running.
    void requestRepaint();

    const model::TicketLayout& layout() const { return layout_; }
    const QImage& previewImage() const;

signals:
    // A generation pass has finished and its results are in the window.
    void passFinished();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Generation pass (main_window.cpp).
    void runPass();
    void applyWriteBacks(const std::vector<generator::WriteBack>& writeBacks);
    void showCommandText(const std::string& hcode, const std::vector<std::size_t>& copyStarts);
    void showCopiesBound(std::int64_t requested, std::int64_t generated);
    void setAddressColour(std::uint32_t rgb);

    // Binding of the controls to the record, and the editing handlers (field_editing.cpp).
    void bindControls();
    void bindSettings();
    void bindGridRow(int i);
    void onFocusLoss(QWidget* field, std::function<void()> handler);
    void dpi_TextChanged();
    void twidth_LostFocus();
    void tlength_LostFocus();
    void row_ValueChanged(int i);
    void column_ValueChanged(int i);
    void height_LostFocus(int i);
    void width_LostFocus(int i);
    void sd_LostFocus(int i);
    void inc_LostFocus(int i);
    void rot_Change(int i);
    void msg_TextChange(int i);
    void font_TextChanged(int i);
    void setRowLimit(int limit);
    void setColumnLimit(int limit);

    // Opening step and "clear fields" (opening_step.cpp).
    void applyStartupLimits();
    void BevelButton3_Action();

    // Printer link (printer_actions.cpp).
    void createPrinterSocket();
    void Open_TCP();
    void connect_Action();
    void BevelButton1_Action();
    void TCPSocket1_Connected();
    void TCPSocket1_DataAvailable();
    void TCPSocket1_Error();
    generator::SocketState printerSocketState() const;

    // Layout files and graphic import (layout_file_actions.cpp).
    void save_Action();
    void restore_Action();
    void get_file_Action(int b);

    Dialogs& dialogs_;
    EditorOptions options_;
    model::TicketLayout layout_;
    TicketSurface* surface_ = nullptr;
    EditorWidgets widgets_;
    WidgetLayoutWriter writer_;
    printer::PrinterLink* printer_ = nullptr;
    QTcpSocket* TCPSocket1_ = nullptr; // the link's socket

    std::unordered_map<QObject*, std::function<void()>> focusLossHandlers_;
    bool passRunning_ = false;
    // While above 0, repaint requests are absorbed: a handler that changes many controls
    // at once makes a single request of its own when it is done.
    int repaintsHeld_ = 0;
    bool closing_ = false;
};

} // namespace ombrel::editor
