// The program: reads the command line, makes sure there is a display to open the window
// on, then starts the ticket editor.

#include "first_frame_report.h"

#include "editor/editor_options.h"
#include "editor/main_window.h"
#include "editor/qt_dialogs.h"
#include "model/memory_reuse.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>
#include <cstdlib>

namespace {

using ombrel::editor::EditorOptions;

QStringList arguments(int argc, char** argv)
{
    QStringList list;
    for (int i = 0; i < argc; ++i)
        list << QString::fromLocal8Bit(argv[i]);
    return list;
}

bool hasDisplay()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const bool platformChosen = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    return platformChosen || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

} // namespace

int main(int argc, char** argv)
{
    ombrel::model::keepFreedMemoryForReuse();
    QCoreApplication::setApplicationName("ombrel");

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Ombrel ticket designer: lays out a ticket, shows its printer commands and a preview,\n"
        "and sends it to a network ticket printer on TCP port 9100.");
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption printerOption(
        "printer",
        QStringLiteral("Printer address the window starts with and connects to, also used when "
                       "the address field is left empty. Without this option the window uses "
                       "the built-in address %1. To try the program without a printer, give "
                       "127.0.0.1.")
            .arg(QString::fromLatin1(ombrel::model::kBuiltInPrinterAddress)),
        "ADDRESS");
    parser.addOption(printerOption);
    // For tests and benchmarks: a port of their own on the printer address, so that a
    // printer already listening on 9100 of this machine takes no part in them.
    QCommandLineOption printerPortOption("printer-port", "Printer TCP port.", "PORT");
    printerPortOption.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(printerPortOption);
    parser.addPositionalArgument("FILE", "A layout file to open at start.", "[FILE]");
    if (!hasDisplay()) {
        // Without a display the toolkit cannot start; the command line is read here so
        // that --help still answers.
        const bool parsed = parser.parse(arguments(argc, argv));
        if (parsed && parser.isSet(helpOption)) {
            std::fputs(qPrintable(parser.helpText().replace("<executable_name>", "ombrel")),
                       stdout);
            return EXIT_SUCCESS;
        }
        std::fprintf(stderr,
                     "ombrel: no display to open the window on (DISPLAY and WAYLAND_DISPLAY "
                     "are unset); run it under a virtual display: xvfb-run -a %s --printer "
                     "127.0.0.1\n",
                     argc > 0 ? argv[0] : "ombrel");
        return EXIT_FAILURE;
    }

    QApplication app(argc, argv);
    app.setObjectName("App");
    parser.process(app); // answers --help and rejects unknown options
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        std::fprintf(stderr,
                     "ombrel: unexpected argument '%s'; one layout file at most, see "
                     "ombrel --help\n",
                     qPrintable(files.at(1)));
        return EXIT_FAILURE;
    }

    EditorOptions options;
    if (parser.isSet(printerOption))
        options.printer_address = parser.value(printerOption);
    if (parser.isSet(printerPortOption)) {
        bool valid = false;
        options.printer_port = parser.value(printerPortOption).toUShort(&valid);
        if (!valid || options.printer_port == 0) {
            std::fprintf(stderr, "ombrel: --printer-port takes a port from 1 to 65535\n");
            return EXIT_FAILURE;
        }
    }

    ombrel::editor::QtDialogs dialogs;
    ombrel::editor::MainWindow window(dialogs, options);
    FirstFrameReport::watch(&window);
    window.runOpeningStep();
    // A file that cannot be read is said in the window, which keeps the demonstration ticket.
    if (!files.isEmpty())
        window.openLayoutFile(files.constFirst());
    return app.exec();
}
