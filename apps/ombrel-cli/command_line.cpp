#include "command_line.h"

#include "files/interrupt_cleanup.h"
#include "merge/shown_text.h"
#include "model/memory_reuse.h"
#include "model/unicode_text.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string_view>

namespace ombrel::cli {

namespace {

// Messages are lines for a terminal: a control character that outside data brought into
// one (a value, a file name, a server's answer) is shown escaped rather than obeyed. Line
// ends and tabs are the messages' own.
QByteArray terminalText(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    QByteArray shown;
    shown.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c != '\n' && merge::isControlByte(byte))
            shown += QByteArray::fromStdString(merge::shownText(std::string_view(&c, 1)));
        else
            shown += c;
    }
    return shown;
}

void print(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = terminalText(text);
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

void toolkitMessage(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        print(stderr, "ombrel-cli: " + message + "\n");
}

} // namespace

int runProgram(int argc, char** argv, int (*dispatch)(const QStringList& arguments))
{
    model::keepFreedMemoryForReuse();
    files::InterruptCleanup::install();
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        // Names are held as text: bytes that are not UTF-8 would be read as another name,
        // and an output would go to a file of that other name.
        const std::string_view argument(argv[i]);
        if (model::firstInvalidUtf8(argument) != std::string_view::npos) {
            printError(QStringLiteral("ombrel-cli: the argument \"%1\" holds bytes that are not "
                                      "UTF-8 text, and this program takes names as UTF-8 text "
                                      "only; rename the file so that its name is text, then "
                                      "give the new name\n")
                           .arg(QString::fromStdString(model::escapeInvalidUtf8(argument))));
            return kBadInput;
        }
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    try {
        return dispatch(arguments);
    } catch (const std::bad_alloc&) {
        printError("ombrel-cli: there is not enough memory for this run; nothing was written\n");
    } catch (const std::exception& error) {
        printError(QStringLiteral("ombrel-cli: %1; nothing was written\n").arg(error.what()));
    }
    return kOutputFailed;
}

void keepToolkitQuiet()
{
    qInstallMessageHandler(toolkitMessage);
}

void printOut(const QString& text)
{
    print(stdout, text);
}

void printError(const QString& text)
{
    print(stderr, text);
}

CommandLine::CommandLine(QString name, QString arguments, QString about, QString details)
    : name_(std::move(name)), arguments_(std::move(arguments)), about_(std::move(about)),
      details_(std::move(details)),
      help_(QStringList{"h", "help"}, QStringLiteral("Shows this help and exits."))
{
    parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser_.addOption(help_);
}

void CommandLine::addArgument(const QString& name, const QString& description)
{
    parser_.addPositionalArgument(name, description);
}

std::optional<int> CommandLine::parse(const QStringList& arguments, int positionalCount)
{
    // QCommandLineParser takes the program's name first.
    if (!parser_.parse(QStringList{"ombrel-cli " + name_} + arguments)) {
        report(usageError(parser_.errorText()));
        return kBadInput;
    }
    if (parser_.isSet(help_)) {
        printOut(helpText());
        return kSuccess;
    }
    const QStringList given = parser_.positionalArguments();
    if (given.size() < positionalCount) {
        report(usageError(QStringLiteral("%1 is missing")
                              .arg(arguments_.split(' ').value(given.size(), arguments_))));
        return kBadInput;
    }
    if (given.size() > positionalCount) {
        report(
            usageError(QStringLiteral("unexpected argument \"%1\"").arg(given[positionalCount])));
        return kBadInput;
    }
    return std::nullopt;
}

QString CommandLine::helpText() const
{
    QString options = parser_.helpText();
    // The parser's own text starts with a usage line and the description, which are given
    // above; its options and arguments follow.
    options = options.mid(options.indexOf(QStringLiteral("Options:")));
    return QStringLiteral("Usage: ombrel-cli %1 [options] %2\n\n%3\n\n%4\n%5")
        .arg(name_, arguments_, about_, options, details_);
}

CliError CommandLine::usageError(const QString& message) const
{
    return {kBadInput, QStringLiteral("%1\nSee: ombrel-cli %2 --help").arg(message, name_)};
}

int CommandLine::report(const CliError& error) const
{
    printError(QStringLiteral("ombrel-cli %1: %2\n").arg(name_, error.message));
    return error.code;
}

} // namespace ombrel::cli
