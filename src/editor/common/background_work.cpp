/*
 * Runs a job on the global thread pool while a local event loop on the window thread keeps the
 * window handling events until the job ends or the user cancels. The two threads share only a
 * WorkProgress: the job writes percent, failure and done, and the window writes cancelled. A timer
 * polls it every 40 ms to move the dialog's bar and to quit the loop.
 */
#include "editor/common/background_work.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <new>

namespace ombrel::editor {

namespace {

// How often the window looks at the work; what a user reads as at once.
constexpr int kLookEveryMs = 40;
// Work that ends sooner shows no dialog at all.
constexpr int kDialogAfterMs = 400;

} // namespace

bool runInBackground(QWidget* parent, const QString& label, std::function<void(WorkProgress&)> work,
                     std::string* failure)
{
    // Shared with the pool task so that the progress outlives this function when a cancel returns
    // early.
    auto progress = std::make_shared<WorkProgress>();
    QThreadPool::globalInstance()->start([progress, work = std::move(work)] {
        try {
            work(*progress);
        } catch (const std::bad_alloc&) {
            progress->failure = "there was not enough memory";
        } catch (const std::exception& error) {
            progress->failure = error.what();
        }
        // The release store pairs with the acquire loads below, so a failure written before it is
        // seen once done reads true.
        progress->done.store(true, std::memory_order_release);
    });

    QProgressDialog dialog(label, QStringLiteral("Cancel"), 0, 100, parent);
    dialog.setObjectName(QStringLiteral("work_progress"));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(kDialogAfterMs);
    dialog.setAutoReset(false);
    dialog.setAutoClose(false);
    dialog.setValue(0);

    QEventLoop waiting;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &waiting, [&] {
        if (dialog.wasCanceled()) {
            progress->cancelled = true;
            waiting.quit();
        } else if (progress->done.load(std::memory_order_acquire)) {
            waiting.quit();
        } else {
            // Capped at 99 so the bar never reads complete while the work still runs.
            dialog.setValue(std::clamp(progress->percent.load(), 0, 99));
        }
    });
    QObject::connect(&dialog, &QProgressDialog::canceled, &waiting, [&] {
        progress->cancelled = true;
        waiting.quit();
    });
    look.start(kLookEveryMs);
    waiting.exec();
    look.stop();

    // A cancel counts even if the work also ended in the same tick, because cancelled is checked
    // first.
    const bool ended = !progress->cancelled && progress->done.load(std::memory_order_acquire);
    if (ended && failure)
        *failure = progress->failure;
    return ended;
}

} // namespace ombrel::editor
