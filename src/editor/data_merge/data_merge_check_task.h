#pragma once

#include "editor/data_merge/data_merge_source.h"

#include "csv/csv_dialect.h"
#include "merge/merge_run.h"
#include "model/ticket_layout.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>

namespace ombrel::editor {

// What a check of the merge's data is asked: the file (opened anew, or the one a former
// check kept), the layout and the choices, and whether the run's job is to be made too.
struct DataMergeRequest
{
    QString path; // the file, or the database's URL when `query` is given
    // The query whose rows are the records (run once, when the data is opened); empty for a
    // CSV file.
    QString query;
    csv::CsvDialect dialect;
    // The file a former check opened, read again in `dialect`; none: `path` is opened anew.
    std::shared_ptr<const DataMergeSource> kept;
    model::TicketLayout layout;
    merge::MergeOptions options;
    bool make_job = false; // once the whole file is known to merge
};

// What it found.
struct DataMergeOutcome
{
    // The file as opened, for the records shown and the next checks; none when it could not
    // be opened (check.stops says why) or the opening was stopped.
    std::shared_ptr<const DataMergeSource> source;
    DataMergeCheck check;
    std::optional<MergedJob> job;
    bool stopped = false;
};

// One check of the merge's data, on a thread of its own, so that the window stays responsive
// whatever the file (a pipe that nothing writes into, a file of gigabytes). The window asks
// how far it got and whether it is done, and may stop it; a check stopped or destroyed ends
// within a tenth of a second or a few records.
class DataMergeCheckTask
{
public:
    explicit DataMergeCheckTask(DataMergeRequest request);
    ~DataMergeCheckTask();
    DataMergeCheckTask(const DataMergeCheckTask&) = delete;
    DataMergeCheckTask& operator=(const DataMergeCheckTask&) = delete;

    void stop() { stop_ = true; }
    bool finished() const { return finished_; }
    // Bytes read (or copied from a pipe) so far, and the file's size; 0 while unknown.
    std::uint64_t bytesRead() const { return bytes_read_; }
    std::uint64_t bytesTotal() const { return bytes_total_; }
    // True while a pipe is read into its private copy.
    bool copying() const { return copying_; }

    // What it found, once finished.
    DataMergeOutcome take();

private:
    void run(DataMergeRequest request);

    std::atomic<bool> stop_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> copying_{false};
    std::atomic<std::uint64_t> bytes_read_{0};
    std::atomic<std::uint64_t> bytes_total_{0};
    DataMergeOutcome outcome_; // written by the thread until finished_
    std::thread thread_;
};

} // namespace ombrel::editor
