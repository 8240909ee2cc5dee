#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>

namespace ombrel::printer::test_support {

// A printer stand-in on 127.0.0.1 at a free port that keeps what each connection brought
// apart, as one job, so that a test can tell which jobs reached this printer and whether
// each came whole. Several connections may be open at once.
class JobRecordingPrinter : public QObject
{
public:
    JobRecordingPrinter();

    bool listening() const { return server_.isListening(); }
    quint16 port() const { return server_.serverPort(); }
    // The bytes of every connection the other side has closed, in the order they closed.
    const QList<QByteArray>& jobs() const { return jobs_; }
    // Connections taken so far, the open ones included.
    int connections() const { return connections_; }

private:
    void accept();

    QTcpServer server_;
    QList<QByteArray> jobs_;
    int connections_ = 0;
};

} // namespace ombrel::printer::test_support
