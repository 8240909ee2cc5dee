#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLineEdit;

namespace ombrel::editor {

// Takes a paste (Ctrl+V, Shift+Insert) that would make a text field's text longer than
// `limit` away from the field: the field would insert it character by character, keeping
// one undo step for each, which for megabytes of text freezes the window for seconds
// before anything can be said. The text the paste would have made goes to `tooLong` in
// one piece instead. Shorter pastes go to the field as usual.
class LongPasteGuard : public QObject
{
    Q_OBJECT

public:
    using TooLong = std::function<void(const QString& textAfterPaste)>;

    LongPasteGuard(QLineEdit* field, qsizetype limit, TooLong tooLong);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* field_;
    qsizetype limit_;
    TooLong too_long_;
};

} // namespace ombrel::editor
