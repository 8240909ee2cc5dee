#include "database_url.h"

#include "database_error.h"

#include <cctype>
#include <string_view>

namespace ombrel::database {

namespace {

constexpr std::string_view kSqlite = "sqlite:";
constexpr std::string_view kPostgresSchemes[] = {"postgresql://", "postgres://"};

const char* const kPasswordRefused =
    "the URL holds a password; a password never goes on the command line: put it in "
    "~/.pgpass (or the file PGPASSFILE names) or in PGPASSWORD";

// Gives the value of one hex digit in either case, or -1 for any other character, which
// percentDecoded treats as malformed.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string percentDecoded(std::string_view text)
{
    std::string decoded;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // A % needs two hex digits after it, high first, so %2F becomes the byte 0x2F, a slash. A
        // % too close to the end reads -1 for a missing digit and is refused.
        if (text[at] == '%') {
            const int high = at + 1 < text.size() ? hexValue(text[at + 1]) : -1;
            const int low = at + 2 < text.size() ? hexValue(text[at + 2]) : -1;
            if (high < 0 || low < 0)
                throw DatabaseError("the URL holds a % that is not followed by two hex digits");
            decoded += static_cast<char>(high * 16 + low);
            // Skips the two digits; the loop's ++at then steps past the second.
            at += 2;
        } else {
            decoded += text[at];
        }
    }
    return decoded;
}

// Splits the query on & into NAME=VALUE pairs, each cut at its first =, so a value may hold more =
// signs. A trailing & ends the loop cleanly, but an empty pair between two & has no = and is
// refused.
void addParameters(DatabaseUrl& url, std::string_view query)
{
    while (!query.empty()) {
        const std::size_t end = std::min(query.find('&'), query.size());
        const std::string_view pair = query.substr(0, end);
        // Steps past the &. At the last pair, end equals the size, so the whole rest is dropped.
        query.remove_prefix(std::min(end + 1, query.size()));
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos)
            throw DatabaseError("a parameter of the URL has no value (NAME=VALUE)");
        const std::string name = percentDecoded(pair.substr(0, equals));
        // The name is compared after decoding, so an encoded spelling of password is refused as
        // well.
        if (name == "password")
            throw DatabaseError(kPasswordRefused);
        url.keywords.emplace_back(name, percentDecoded(pair.substr(equals + 1)));
    }
}

DatabaseUrl postgresUrl(std::string_view rest)
{
    DatabaseUrl url;
    url.engine = DatabaseUrl::Engine::Postgres;
    // The parameters are cut off first, so a ? anywhere ends the authority and path. Their
    // keywords enter the list ahead of user, host, port and dbname.
    const std::size_t question = rest.find('?');
    if (question != std::string_view::npos) {
        addParameters(url, rest.substr(question + 1));
        rest = rest.substr(0, question);
    }
    const std::size_t slash = rest.find('/');
    // Everything after the first / is the database name. A missing or empty name is refused.
    if (slash == std::string_view::npos || slash + 1 == rest.size())
        throw DatabaseError("the URL names no database: postgresql://[user@]host[:port]/dbname");
    const std::string dbname = percentDecoded(rest.substr(slash + 1));
    std::string_view authority = rest.substr(0, slash);
    // The last @ separates user from host, so a user name may itself hold an @, as in a@b@host.
    const std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
        const std::string_view user = authority.substr(0, at);
        if (user.find(':') != std::string_view::npos)
            throw DatabaseError(kPasswordRefused);
        // An empty user, as in @host, adds no user keyword.
        if (!user.empty())
            url.keywords.emplace_back("user", percentDecoded(user));
        authority.remove_prefix(at + 1);
    }
    std::string_view host = authority;
    std::string_view port;
    // For a bracketed IPv6 address, [::1]:5432 gives host ::1 and port 5432; the colons inside the
    // brackets are not taken for a port.
    if (host.starts_with('[')) {
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos)
            throw DatabaseError("the URL's IPv6 address has no closing ]");
        port = host.substr(close + 1);
        host = host.substr(1, close - 1);
        if (!port.empty() && !port.starts_with(':'))
            throw DatabaseError("the URL holds something after the IPv6 address's ]");
        port.remove_prefix(std::min<std::size_t>(1, port.size()));
    } else if (const std::size_t colon = host.rfind(':'); colon != std::string_view::npos) {
        port = host.substr(colon + 1);
        host = host.substr(0, colon);
    }
    if (host.empty())
        throw DatabaseError("the URL names no host: postgresql://[user@]host[:port]/dbname");
    url.keywords.emplace_back("host", percentDecoded(host));
    // The port must be all digits and is kept undecoded.
    if (!port.empty()) {
        for (const char c : port) {
            if (!std::isdigit(static_cast<unsigned char>(c)))
                throw DatabaseError("the URL's port is no number");
        }
        url.keywords.emplace_back("port", std::string(port));
    }
    url.keywords.emplace_back("dbname", dbname);
    return url;
}

} // namespace

bool isDatabaseUrl(const std::string& text)
{
    if (text.starts_with(kSqlite))
        return true;
    for (const std::string_view scheme : kPostgresSchemes) {
        if (text.starts_with(scheme))
            return true;
    }
    return false;
}

DatabaseUrl parseDatabaseUrl(const std::string& text)
{
    if (text.starts_with(kSqlite)) {
        DatabaseUrl url;
        url.path = text.substr(kSqlite.size());
        if (url.path.empty())
            throw DatabaseError("the URL names no file: sqlite:PATH");
        return url;
    }
    for (const std::string_view scheme : kPostgresSchemes) {
        if (text.starts_with(scheme))
            return postgresUrl(std::string_view(text).substr(scheme.size()));
    }
    throw DatabaseError("a database URL starts with sqlite: or postgresql://");
}

} // namespace ombrel::database
