#include "editor/history/layout_history.h"

#include "model/layout_schema.h"
#include "model/window_only_members.h"

#include <QUndoCommand>

#include <utility>

namespace ombrel::editor {

namespace {

// A member of the layout, for merging: the row it belongs to (-1 for a ticket setting) and
// which of the row's or the ticket's members it is.
struct Member
{
    int row = -1;
    int which = -1;

    bool valid() const { return which >= 0; }
    friend bool operator==(const Member&, const Member&) = default;
};

constexpr int kSeveral = -2;

// Notes one changed member; two give "several".
void note(Member& changed, int row, int which)
{
    if (changed.which == kSeveral)
        return;
    changed = changed.valid() ? Member{-1, kSeveral} : Member{row, which};
}

bool differs(const model::LayoutMember& member, const model::TicketLayout& a,
             const model::TicketLayout& b, int row)
{
    if (member.isPosition())
        return model::positionOf(member, a, row) != model::positionOf(member, b, row);
    if (member.isText())
        return model::textOf(member, a, row) != model::textOf(member, b, row);
    return a.graphics != b.graphics; // the graphics are one member, whichever row changed
}

// The one member in which the two layouts differ; invalid when they differ in none or in
// several. Members are those of the layout file's schema, then the window's own.
Member changedMember(const model::TicketLayout& a, const model::TicketLayout& b)
{
    Member changed;
    int which = 0;
    for (const model::LayoutMember& member : model::layoutMembers()) {
        const int rows = member.perRow() && !member.isGraphic() ? model::kFieldRowCount : 1;
        for (int i = 0; i < rows; ++i) {
            if (differs(member, a, b, i))
                note(changed, member.perRow() ? i : -1, which);
        }
        ++which;
    }
    for (const model::WindowOnlyMember& member : model::windowOnlyMembers()) {
        const int rows = member.per_row ? model::kFieldRowCount : 1;
        for (int i = 0; i < rows; ++i) {
            if (!member.connection && model::differs(member, a, b, i))
                note(changed, member.per_row ? i : -1, which);
        }
        ++which;
    }
    return changed.which == kSeveral ? Member{} : changed;
}

model::TicketLayout withoutAddress(model::TicketLayout layout)
{
    layout.ip_address.clear();
    return layout;
}

} // namespace

class LayoutHistory::Step : public QUndoCommand
{
public:
    Step(LayoutHistory& history, model::TicketLayout before, model::TicketLayout after,
         Member member, const QString& name, int gesture)
        : QUndoCommand(name), history_(history), before_(std::move(before)),
          after_(std::move(after)), member_(member), gesture_(gesture)
    {}

    int id() const override { return member_.valid() || gesture_ != 0 ? 1 : -1; }

    bool mergeWith(const QUndoCommand* other) override
    {
        const auto* next = static_cast<const Step*>(other);
        // A gesture's records merge with one another only.
        if (next->gesture_ != gesture_)
            return false;
        if (gesture_ == 0 && !(next->member_ == member_))
            return false;
        after_ = next->after_;
        // Typed and taken back again: the step changes nothing and goes.
        setObsolete(after_ == before_);
        return true;
    }

    void undo() override { history_.show(before_); }
    void redo() override
    {
        // Pushing a step runs redo(): the layout is already there.
        if (pushed_)
            history_.show(after_);
        pushed_ = true;
    }

private:
    LayoutHistory& history_;
    model::TicketLayout before_;
    model::TicketLayout after_;
    Member member_;
    int gesture_ = 0;
    bool pushed_ = false;
};

LayoutHistory::LayoutHistory(Show show) : show_(std::move(show))
{
    // Each step holds two layouts; graphics are shared, texts are short.
    stack_.setUndoLimit(500);
}

void LayoutHistory::reset(const model::TicketLayout& layout)
{
    stack_.clear();
    current_ = withoutAddress(layout);
    next_name_.clear();
    started_ = true;
}

void LayoutHistory::record(const model::TicketLayout& layout, const QString& name)
{
    if (!started_ || showing_)
        return;
    // A name given ahead is for the next record, whether it finds a change or not.
    const QString named = std::exchange(next_name_, QString());
    model::TicketLayout now = withoutAddress(layout);
    if (now == current_)
        return;
    QString stepName = name.isEmpty() ? named : name;
    if (gesture_ != 0 && name.isEmpty())
        stepName = gesture_name_;
    Member member;
    if (stepName.isEmpty()) {
        member = changedMember(current_, now);
        stepName = member.valid() ? QStringLiteral("Edit") : QStringLiteral("Edits");
    }
    model::TicketLayout before = std::exchange(current_, now);
    const int gesture = name.isEmpty() ? gesture_ : 0;
    stack_.push(new Step(*this, std::move(before), std::move(now), member, stepName, gesture));
}

void LayoutHistory::beginGesture(const QString& name)
{
    gesture_ = ++last_gesture_;
    gesture_name_ = name;
}

void LayoutHistory::endGesture()
{
    gesture_ = 0;
    gesture_name_.clear();
}

void LayoutHistory::undo()
{
    stack_.undo();
}

void LayoutHistory::redo()
{
    stack_.redo();
}

void LayoutHistory::show(const model::TicketLayout& layout)
{
    showing_ = true;
    current_ = layout;
    show_(layout);
    showing_ = false;
}

} // namespace ombrel::editor
