#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace ombrel::editor {

// The "Database…" source of "Print with data…": the URL of a database (sqlite:PATH or
// postgresql://[user@]host[:port]/dbname) and the query whose rows are the records, as
// "ombrel-cli --data URL --query SQL" takes them. It only asks: OK says the choice once the
// URL reads as a database's and a query is given. The password never goes into the URL
// (one that holds it is refused without being shown): libpq takes it from PGPASSWORD or the
// password file, as psql does.
class DatabaseSourceDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DatabaseSourceDialog(QWidget* parent = nullptr);

    // Shows the choice as it stands, window-modal, and returns at once.
    void present(const QString& url, const QString& query);

signals:
    void chosen(const QString& url, const QString& query);

private:
    void accept() override;

    QLineEdit* url_ = nullptr;
    QPlainTextEdit* query_ = nullptr;
    QLabel* problem_ = nullptr;
};

} // namespace ombrel::editor
