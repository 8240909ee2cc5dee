// The program: reads the command line, makes sure there is a display to open the window
// on, then starts the ticket editor.

#include "first_frame_report.h"

#include "editor/window/editor_options.h"
#include "editor/window/editor_settings.h"
#include "editor/window/kept_session.h"
#include "editor/window/main_window.h"
#include "editor/window/qt_dialogs.h"
#include "files/interrupt_cleanup.h"
#include "model/memory_reuse.h"
#include "model/unicode_text.h"
#include "ombrel_version.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace {

using ombrel::editor::EditorOptions;

QStringList arguments(int argc, char** argv)
{
    QStringList list;
    for (int i = 0; i < argc; ++i)
        list << QString::fromLocal8Bit(argv[i]);
    return list;
}

// The first argument whose bytes are not UTF-8 text, shown with those bytes as \xHH; none
// when all are text. The window holds names as text and would look for another file.
std::optional<QString> argumentNotText(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (ombrel::model::firstInvalidUtf8(argument) != std::string_view::npos)
            return QString::fromStdString(ombrel::model::escapeInvalidUtf8(argument));
    }
    return std::nullopt;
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
    ombrel::model::backHeapWithLargePages();
    ombrel::files::InterruptCleanup::install();
    // The kept settings live under these names ($XDG_CONFIG_HOME/Ombrel/ombrel.conf).
    QCoreApplication::setOrganizationName("Ombrel");
    QCoreApplication::setApplicationName("ombrel");
    QCoreApplication::setApplicationVersion(QString::fromLatin1(ombrel::kVersion));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Ombrel ticket designer: lays out a ticket, shows its printer commands and a preview,\n"
        "and sends it to a network ticket printer on TCP port 9100.");
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption printerOption(
        "printer",
        QStringLiteral("Printer address the window starts with and connects to, also used when "
                       "the address field is left empty: HOST, HOST:PORT or [IPv6]:PORT. "
                       "Without this option the window uses the address it kept from the last "
                       "run, or on the first run %1, this machine, where the simulated printer "
                       "(ombrel-printer) listens: a first start dials nothing on the network. "
                       "An address given here is not kept.")
            .arg(QString::fromLatin1(ombrel::editor::kFirstStartPrinterAddress)),
        "ADDRESS");
    parser.addOption(printerOption);
    // For tests and benchmarks: a port of their own on the printer address, so that a
    // printer already listening on 9100 of this machine takes no part in them.
    QCommandLineOption printerPortOption("printer-port", "Printer TCP port.", "PORT");
    printerPortOption.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(printerPortOption);
    parser.addPositionalArgument("FILE", "A layout file to open at start.", "[FILE]");
    // The command line is read before the toolkit starts, so that --version answers at once
    // and --help also answers without a display.
    const bool parsed = parser.parse(arguments(argc, argv));
    if (parsed && parser.isSet(versionOption)) {
        std::printf("ombrel %s\n", ombrel::kVersion);
        return EXIT_SUCCESS;
    }
    if (!hasDisplay()) {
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

    ombrel::editor::EditorSettings settings;
    ombrel::editor::KeptSession session(settings, parser.isSet(printerOption)
                                                      ? std::optional(parser.value(printerOption))
                                                      : std::nullopt);
    EditorOptions options;
    options.printer_address = session.startAddress(options.printer_address);
    if (parser.isSet(printerPortOption)) {
        bool valid = false;
        options.printer_port = parser.value(printerPortOption).toUShort(&valid);
        if (!valid || options.printer_port == 0) {
            std::fprintf(stderr, "ombrel: --printer-port takes a port from 1 to 65535\n");
            return EXIT_FAILURE;
        }
    }

    options.kept_settings = &settings;
    ombrel::editor::QtDialogs dialogs;
    dialogs.setSettings(&settings);
    ombrel::editor::MainWindow window(dialogs, options);
    session.restoreWindow(window);
    FirstFrameReport::watch(&window);
    window.runOpeningStep();
    // A file that cannot be read is said in the window, which keeps the demonstration ticket.
    const std::optional<QString> notText = argumentNotText(argc, argv);
    if (!files.isEmpty() && notText) {
        const QString message =
            QStringLiteral("The name \"%1\" holds bytes that are not UTF-8 text, and this "
                           "program takes names as UTF-8 text only. Rename the file so that "
                           "its name is text, then open it.")
                .arg(*notText);
        std::fprintf(stderr, "ombrel: %s\n", qPrintable(message));
        dialogs.showError(&window, QStringLiteral("Layout not restored"), message);
    } else if (!files.isEmpty()) {
        window.openLayoutFile(files.constFirst());
    }
    session.sayWhenNothingCanBeKept(window);
    const int status = app.exec();
    const QString kept = session.keep(window, QString::fromStdString(window.layout().ip_address));
    if (!kept.isEmpty())
        std::fprintf(stderr, "ombrel: %s\n", qPrintable(kept));
    return status;
}
