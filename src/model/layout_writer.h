#pragma once

#include "shared_bytes.h"

#include <string>

namespace ombrel::model {

struct LayoutMember;
struct TicketLayout;

// Writes layout members one at a time, in the caller's order; the member says which (see
// layout_schema.h) and `row` which field row, 0 to 18 (not used for a ticket setting). The
// window writes through its controls, so each write raises the change notification a
// user's edit would; the record writer below writes straight into a TicketLayout.
class LayoutWriter
{
public:
    virtual ~LayoutWriter() = default;

    virtual void setPosition(const LayoutMember& member, int row, int value) = 0;
    virtual void setText(const LayoutMember& member, int row, const std::string& text) = 0;
    virtual void setGraphic(const LayoutMember& member, int row, const SharedBytes& data) = 0;
};

class LayoutRecordWriter : public LayoutWriter
{
public:
    explicit LayoutRecordWriter(TicketLayout& layout) : layout_(layout) {}

    void setPosition(const LayoutMember& member, int row, int value) override;
    void setText(const LayoutMember& member, int row, const std::string& text) override;
    void setGraphic(const LayoutMember& member, int row, const SharedBytes& data) override;

private:
    TicketLayout& layout_;
};

} // namespace ombrel::model
