/*
 * Checks the --dpi, --width and --length texts against the accepted values before storing
 * anything, so the output stays unchanged when false is returned. The dpi must be exactly "200" or
 * "300": " 200" or "200.0" fail.
 */
#include "paper_options.h"

namespace ombrel::printer_app {

bool readDpi(const QString& text, int& dpi, QString& error)
{
    if (text != QLatin1String("200") && text != QLatin1String("300")) {
        error = QStringLiteral("--dpi takes 200 or 300, not '%1'").arg(text);
        return false;
    }
    dpi = text.toInt();
    return true;
}

bool readInches(const QString& text, const char* option, double& inches, QString& error)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || value < simulator::kSmallestTicketInches ||
        value > simulator::kLargestTicketInches) {
        error = QStringLiteral("--%1 '%2' is not a length from %3 to %4 inches")
                    .arg(QLatin1String(option), text)
                    .arg(simulator::kSmallestTicketInches)
                    .arg(simulator::kLargestTicketInches);
        return false;
    }
    inches = value;
    return true;
}

} // namespace ombrel::printer_app
