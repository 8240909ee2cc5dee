/*
 * Carries out one data merge check on a thread of its own. The constructor starts the thread on
 * run; the destructor sets stop and then joins, so destruction waits for run to return. run opens
 * or reuses the source, checks it and, when asked and nothing stopped it, makes the job, writing
 * outcome_ and the atomics the window polls. finished_ is set last, and take is meant only after
 * it. Every exception becomes a line in check.stops instead of leaving the thread.
 */
#include "editor/data_merge/data_merge_check_task.h"

#include "database/database_error.h"
#include "merge/shown_text.h"

#include <exception>
#include <new>

namespace ombrel::editor {

// thread_ is the last member declared, so every other member is constructed before the thread
// starts.
DataMergeCheckTask::DataMergeCheckTask(DataMergeRequest request)
    : thread_([this, request = std::move(request)]() mutable { run(std::move(request)); })
{}

DataMergeCheckTask::~DataMergeCheckTask()
{
    stop();
    thread_.join();
}

DataMergeOutcome DataMergeCheckTask::take()
{
    // Moved out: a second call returns emptied values.
    return std::move(outcome_);
}

void DataMergeCheckTask::run(DataMergeRequest request)
{
    const auto stopped = [this] { return stop_.load(); };
    try {
        // A kept source is reread in the new dialect; no file is opened.
        if (request.kept) {
            outcome_.source =
                std::make_shared<const DataMergeSource>(request.kept->withDialect(request.dialect));
        } else if (!request.query.isEmpty()) {
            ReadingWatch querying;
            querying.stopped = stopped;
            querying.progress = [this](std::uint64_t bytes) { bytes_read_ = bytes; };
            DataMergeSource source = DataMergeSource::query(request.path, request.query, querying);
            // A stopped query ends here with no source and no check.
            if (source.stopped()) {
                outcome_.stopped = true;
                finished_ = true;
                return;
            }
            outcome_.source = std::make_shared<const DataMergeSource>(std::move(source));
        } else {
            // Set while opening may copy a pipe into a private copy.
            copying_ = true;
            csv::OpeningWatch opening;
            opening.stopped = stopped;
            opening.progress = [this](std::uint64_t bytes) { bytes_read_ = bytes; };
            outcome_.source = std::make_shared<const DataMergeSource>(
                DataMergeSource::open(request.path, request.dialect, opening));
            copying_ = false;
        }
        const DataMergeSource& source = *outcome_.source;
        bytes_total_ = source.size();
        // The counters now measure the check against the source's size, not the opening.
        bytes_read_ = 0;
        ReadingWatch reading;
        reading.stopped = stopped;
        reading.progress = [this](std::uint64_t bytes) { bytes_read_ = bytes; };
        outcome_.check = source.check(request.layout, request.options, reading);
        outcome_.stopped = outcome_.check.stopped;
        // The job is made only when the check found nothing that stops the merge.
        if (request.make_job && !outcome_.stopped && outcome_.check.stops.isEmpty()) {
            outcome_.job = source.job(request.layout, request.options, reading);
            // Read after the job is made, since a stop may have cut it short.
            outcome_.stopped = stop_;
        }
    } catch (const csv::DataFileError& error) {
        outcome_.source.reset();
        // A stopped opening is not a failure, so no line is added.
        outcome_.stopped = error.stopped();
        if (!error.stopped())
            outcome_.check.stops << QStringLiteral("%1: %2").arg(
                shownPath(request.path), QString::fromStdString(error.what()));
    } catch (const database::DatabaseError& error) {
        // The server's own words; a URL never holds a password.
        outcome_.source.reset();
        outcome_.check.stops << QStringLiteral("%1: %2").arg(
            shownPath(request.path), QString::fromStdString(merge::shownText(error.what())));
    } catch (const merge::DataError& error) {
        outcome_.source.reset();
        outcome_.check.stops << QStringLiteral("%1, record %2: %3")
                                    .arg(shownPath(request.path))
                                    .arg(error.line())
                                    .arg(QString::fromStdString(merge::shownText(error.what())));
    } catch (const std::bad_alloc&) {
        outcome_.check.stops << QStringLiteral("%1: there is not enough memory to check it")
                                    .arg(shownPath(request.path));
    } catch (const std::exception& error) {
        outcome_.check.stops << QStringLiteral("%1: %2").arg(shownPath(request.path),
                                                             QString::fromStdString(error.what()));
    }
    // Cleared again in case an exception left it set during opening.
    copying_ = false;
    finished_ = true;
}

} // namespace ombrel::editor
