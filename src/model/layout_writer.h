#pragma once

#include "shared_bytes.h"

#include <string>

namespace ombrel::model {

struct TicketLayout;

// Writes layout members one at a time, in the caller's order. The window writes through
// its widgets, so each write raises the change notification a user's edit would; the
// record writer below writes straight into a TicketLayout.
class LayoutWriter
{
public:
    virtual ~LayoutWriter() = default;

    virtual void setRow(int index, int value) = 0;
    virtual void setColumn(int index, int value) = 0;
    virtual void setFont(int index, const std::string& text) = 0;
    virtual void setHeight(int index, const std::string& text) = 0;
    virtual void setWidth(int index, const std::string& text) = 0;
    virtual void setSd(int index, const std::string& text) = 0;
    virtual void setRot(int index, const std::string& text) = 0;
    virtual void setMsg(int index, const std::string& text) = 0;
    virtual void setDpi(const std::string& text) = 0;
    virtual void setTlength(const std::string& text) = 0;
    virtual void setTwidth(const std::string& text) = 0;
    virtual void setEncoding(const std::string& text) = 0;
    virtual void setGraphic(int index, const SharedBytes& data) = 0;
};

class LayoutRecordWriter : public LayoutWriter
{
public:
    explicit LayoutRecordWriter(TicketLayout& layout) : layout_(layout) {}

    void setRow(int index, int value) override;
    void setColumn(int index, int value) override;
    void setFont(int index, const std::string& text) override;
    void setHeight(int index, const std::string& text) override;
    void setWidth(int index, const std::string& text) override;
    void setSd(int index, const std::string& text) override;
    void setRot(int index, const std::string& text) override;
    void setMsg(int index, const std::string& text) override;
    void setDpi(const std::string& text) override;
    void setTlength(const std::string& text) override;
    void setTwidth(const std::string& text) override;
    void setEncoding(const std::string& text) override;
    void setGraphic(int index, const SharedBytes& data) override;

private:
    TicketLayout& layout_;
};

} // namespace ombrel::model
