#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace ombrel::model {

// An immutable byte string that copies share instead of duplicating. Graphic data can be
// megabytes and travels into every copy of a print job, so it is held once.
class SharedBytes
{
public:
    SharedBytes() = default;
    explicit SharedBytes(std::string bytes);

    const std::string& bytes() const;
    std::string_view view() const { return bytes(); }
    std::size_t size() const { return bytes().size(); }
    bool empty() const { return size() == 0; }

    friend bool operator==(const SharedBytes& a, const SharedBytes& b)
    {
        return a.data_ == b.data_ || a.bytes() == b.bytes();
    }

private:
    std::shared_ptr<const std::string> data_;
};

} // namespace ombrel::model
