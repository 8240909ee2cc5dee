/*
 * Lets the user name a database by URL and give a query for a merge, and checks both when OK is
 * pressed. present() refills the fields and hides any earlier problem before opening. accept()
 * shows the first problem it finds in a label and keeps the dialog open; only input that passes
 * closes it and emits chosen.
 */
#include "editor/data_merge/database_source_dialog.h"

#include "database/database_error.h"
#include "database/database_url.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ombrel::editor {

namespace {

// Why the URL names no database the merge can read, in words; empty when it does.
QString urlProblem(const QString& url)
{
    // A string not shaped as a database URL at all gets the general form to follow. One shaped as
    // a URL that fails to parse gets the parser's own message.
    if (!database::isDatabaseUrl(url.toStdString()))
        return QStringLiteral("The database is named by a URL, sqlite:PATH or "
                              "postgresql://[user@]host[:port]/dbname.");
    try {
        database::parseDatabaseUrl(url.toStdString());
    } catch (const database::DatabaseError& error) {
        return QStringLiteral("The database's URL cannot be used: %1")
            .arg(QString::fromStdString(error.what()));
    }
    return {};
}

} // namespace

DatabaseSourceDialog::DatabaseSourceDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DatabaseSourceDialog"));
    setWindowTitle(QStringLiteral("Records from a database"));
    url_ = new QLineEdit(this);
    url_->setObjectName(QStringLiteral("dataDatabaseUrl"));
    url_->setPlaceholderText(QStringLiteral("sqlite:/srv/box-office.db or "
                                            "postgresql://box@127.0.0.1/festival"));
    query_ = new QPlainTextEdit(this);
    query_->setObjectName(QStringLiteral("dataDatabaseQuery"));
    query_->setPlaceholderText(QStringLiteral("SELECT name, seat FROM orders"));
    // Tab moves the focus on, so a tab cannot be typed into the query.
    query_->setTabChangesFocus(true);
    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("dataDatabaseProblem"));
    problem_->setWordWrap(true);
    problem_->hide();
    auto* note = new QLabel(
        QStringLiteral("The query runs once, read-only, when the data is opened; its columns' "
                       "names are the placeholders, and NULL is an empty value. The password "
                       "never goes into the URL: it comes from PGPASSWORD or ~/.pgpass, as for "
                       "psql."),
        this);
    note->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("dataDatabaseOk"));
    connect(buttons, &QDialogButtonBox::accepted, this, &DatabaseSourceDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DatabaseSourceDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Database:"), url_);
    form->addRow(QStringLiteral("Query:"), query_);
    auto* all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addWidget(note);
    all->addWidget(problem_);
    all->addWidget(buttons);
}

void DatabaseSourceDialog::present(const QString& url, const QString& query)
{
    url_->setText(url);
    query_->setPlainText(query);
    // This hides a problem left from the last time the dialog showed.
    problem_->hide();
    url_->setFocus();
    open();
}

void DatabaseSourceDialog::accept()
{
    const QString url = url_->text().trimmed();
    // Both fields are trimmed, so a query of only spaces counts as empty, and the URL passes on
    // without surrounding spaces.
    const QString query = query_->toPlainText().trimmed();
    QString problem = urlProblem(url);
    // The URL's problem wins over the query's, so only one problem shows at a time.
    if (problem.isEmpty() && query.isEmpty())
        problem = QStringLiteral("The query gives the records: SELECT ... FROM ...");
    if (!problem.isEmpty()) {
        problem_->setText(problem);
        problem_->show();
        return;
    }
    // The dialog closes first, and then chosen carries the trimmed values.
    QDialog::accept();
    emit chosen(url, query);
}

} // namespace ombrel::editor
