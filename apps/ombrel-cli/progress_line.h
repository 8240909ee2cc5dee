#pragma once

#include <QElapsedTimer>
#include <QString>

namespace ombrel::cli {

// A line on standard error that tells how far a long run has got, rewritten in place. It
// appears only when standard error is a terminal and the run has taken a few seconds, so
// that short runs and scripts see nothing; it is cleared when the run ends.
class ProgressLine
{
public:
    static constexpr int kDelayMs = 2000;
    static constexpr int kIntervalMs = 250;

    // `command` starts the line ("ombrel-cli job").
    explicit ProgressLine(QString command);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Whether a new text would be shown now: cheap, so callers build the text only then.
    bool due() const;
    void show(const QString& text);
    void clear();

private:
    QString command_;
    bool terminal_ = false;
    bool shown_ = false;
    QElapsedTimer since_start_;
    QElapsedTimer since_shown_;
};

// "1,234,567", as the window writes counts.
QString countText(qint64 count);

} // namespace ombrel::cli
