/*
 * Empty input stores no pointer. bytes() then returns one shared static empty string, so empty
 * values compare equal.
 */
#include "shared_bytes.h"

namespace ombrel::model {

SharedBytes::SharedBytes(std::string bytes)
{
    if (!bytes.empty())
        data_ = std::make_shared<const std::string>(std::move(bytes));
}

const std::string& SharedBytes::bytes() const
{
    static const std::string none;
    return data_ ? *data_ : none;
}

} // namespace ombrel::model
