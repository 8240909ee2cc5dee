// "Print with data…" from a database: the "Database…" button beside the file's, and the
// query taken as the merge's data. The rows are read and checked as a file's records are
// (DataMergeSource::query, on the check's thread).

#include "editor/data_merge/data_merge_dialog.h"

#include "editor/data_merge/database_source_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

namespace ombrel::editor {

QPushButton* DataMergeDialog::makeDatabaseButton()
{
    auto* choose = new QPushButton(QStringLiteral("Database\u2026"));
    choose->setObjectName(QStringLiteral("dataChooseDatabase"));
    choose->setToolTip(QStringLiteral("Takes the records from the rows of a query on a "
                                      "database, SQLite or PostgreSQL, instead of a CSV file."));
    choose->setAutoDefault(false);
    connect(choose, &QPushButton::clicked, this, &DataMergeDialog::chooseDatabase);
    return choose;
}

void DataMergeDialog::chooseDatabase()
{
    if (!database_) {
        database_ = new DatabaseSourceDialog(this);
        connect(database_, &DatabaseSourceDialog::chosen, this, &DataMergeDialog::takeQuery);
    }
    database_->present(query_.isEmpty() ? QString() : path_, query_);
}

void DataMergeDialog::takeQuery(const QString& url, const QString& query)
{
    // The URL holds no password: one that did was refused.
    file_->setText(url);
    file_->setToolTip(query);
    path_ = url;
    query_ = query;
    source_.reset();
    showCsvChoices(false);
    {
        const QSignalBlocker blocker(record_);
        record_->setValue(1);
    }
    recheck(true);
}

void DataMergeDialog::showCsvChoices(bool shown)
{
    for (QWidget* choice : std::initializer_list<QWidget*>{delimiter_, encoding_, header_})
        choice->setEnabled(shown);
    if (shown)
        file_->setToolTip(QString());
}

} // namespace ombrel::editor
