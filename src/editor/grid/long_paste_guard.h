#pragma once

#include <QClipboard>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QLineEdit;

namespace ombrel::editor {

// Takes a paste (Ctrl+V, Shift+Insert, the field's menu, the middle button) that would make a text
// field's text longer than `limit` away from the field: the field would insert it character by
// character, keeping one undo step for each, which for megabytes of text freezes the window for
// seconds before anything can be said. The text the paste would have made goes to `tooLong` in one
// piece instead. Shorter pastes go to the field as usual.
class LongPasteGuard : public QObject
{
    Q_OBJECT

public:
    using TooLong = std::function<void(const QString& textAfterPaste)>;

    LongPasteGuard(QLineEdit* field, qsizetype limit, TooLong tooLong);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Hands the text a paste from `mode` would make to too_long_ when it passes the limit;
    // true when it did. `at`: where the text goes in, if not at the cursor or selection.
    bool tookTooLongPaste(QClipboard::Mode mode, std::optional<int> at);

    QLineEdit* field_;
    qsizetype limit_;
    TooLong too_long_;
};

} // namespace ombrel::editor
