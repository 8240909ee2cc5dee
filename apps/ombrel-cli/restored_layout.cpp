#include "restored_layout.h"

#include "files/layout_file.h"
#include "model/field_text_limit.h"

#include <QString>

#include <algorithm>
#include <limits>
#include <string>

namespace ombrel::cli {

namespace {

// A text field's own length limit, where it sets none.
constexpr qsizetype kDefaultMaxLength = 32767;

// What a text field with an input mask of optional digits ('0') and literal separators
// holds after its text is set: each character goes to the next place that takes it, a
// separator character skips ahead to its separator, anything else is dropped. The blank
// (a space) stands for an empty place and is left out of the text read back; separators
// always stay. A NUL character takes any digit place.
QString maskedText(const QString& text, const QString& mask)
{
    const auto isSeparator = [&](qsizetype i) { return mask[i] != u'0'; };
    const auto takes = [](QChar c) { return c.isNumber() || c == u' '; };
    const auto findSeparator = [&](qsizetype from, QChar c) -> qsizetype {
        for (qsizetype i = from; i < mask.size(); ++i) {
            if (isSeparator(i) && mask[i] == c)
                return i;
        }
        return -1;
    };
    const auto findPlace = [&](qsizetype from, QChar c) -> qsizetype {
        for (qsizetype i = from; i < mask.size(); ++i) {
            if (!isSeparator(i) && (c.isNull() || takes(c)))
                return i;
        }
        return -1;
    };
    // Each place: its separator, or the blank until a character fills it.
    QString places;
    for (qsizetype i = 0; i < mask.size(); ++i)
        places += isSeparator(i) ? mask[i] : QChar(u' ');

    QString held;
    qsizetype i = 0;
    for (qsizetype at = 0; at < text.size() && i < mask.size();) {
        const QChar c = text[at];
        if (isSeparator(i)) {
            held += mask[i];
            if (c == mask[i])
                ++at;
            ++i;
            continue;
        }
        if (takes(c)) {
            held += c;
            ++i;
        } else if (const qsizetype n = findSeparator(i, c); n != -1) {
            if (text.size() != 1 || i == 0 || !isSeparator(i - 1) || mask[i - 1] != c) {
                held += places.mid(i, n - i + 1);
                i = n + 1;
            }
        } else if (const qsizetype p = findPlace(i, c); p != -1) {
            held += places.mid(i, p - i);
            held += c;
            i = p + 1;
        }
        ++at;
    }
    held += places.mid(held.size());

    QString shown;
    for (qsizetype k = 0; k < mask.size(); ++k) {
        if (isSeparator(k))
            shown += mask[k];
        else if (held[k] != u' ')
            shown += held[k];
    }
    return shown;
}

QString fromUtf8(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string masked(const std::string& text, const char* mask)
{
    return maskedText(fromUtf8(text), QString::fromLatin1(mask)).toStdString();
}

// A one-line text control: its length limit, then its handler drops the line breaks.
std::string oneLine(const std::string& text, qsizetype maxLength)
{
    QString held = fromUtf8(text).left(maxLength);
    held.remove(u'\r');
    held.remove(u'\n');
    return held.toStdString();
}

} // namespace

model::TicketLayout restoredLayout(std::string_view fileBytes)
{
    model::TicketLayout layout = files::layoutFromFile(fileBytes);
    for (model::FieldRow& row : layout.rows) {
        // A slider holds no position below 0; the window raises its maximum to the largest.
        row.row = std::max(row.row, 0);
        row.column = std::max(row.column, 0);
        row.font = oneLine(row.font, kDefaultMaxLength);
        row.height = masked(row.height, "00");
        row.width = masked(row.width, "00");
        row.sd = masked(row.sd, "0");
        row.rot = oneLine(row.rot, kDefaultMaxLength);
        row.msg = model::withinFieldTextLimit(oneLine(row.msg, std::numeric_limits<int>::max()));
    }
    layout.dpi = oneLine(layout.dpi, kDefaultMaxLength);
    layout.twidth = masked(layout.twidth, "0.000");
    layout.tlength = masked(layout.tlength, "0.000");
    layout.encoding = oneLine(layout.encoding, kDefaultMaxLength);
    return layout;
}

} // namespace ombrel::cli
