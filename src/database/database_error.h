#pragma once

#include <stdexcept>
#include <string>

namespace ombrel::database {

// A database that cannot be used as asked: a URL that is not understood, a server that
// cannot be reached or refuses the login, a query it refuses. The message is the server's
// or the library's own, on one line; it never holds a password.
class DatabaseError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace ombrel::database
