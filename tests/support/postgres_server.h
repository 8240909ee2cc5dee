#pragma once

#include <string>

namespace ombrel::test_support {

// A PostgreSQL server of a test's own: a new cluster (Debian's initdb and pg_ctl) in a
// temporary folder, listening on 127.0.0.1 at a free port and on a Unix socket in a folder
// of its own, nowhere else. Logins over TCP need the password of the superuser `ombrel`
// (scram-sha-256); a login on the socket needs none. Run as root, the server runs as the
// user nobody, since PostgreSQL refuses to run as root. The destructor stops the server
// and removes the folder.
class PostgresServer
{
public:
    PostgresServer();
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // Whether the server runs; problem() says why not.
    bool running() const { return running_; }
    const std::string& problem() const { return problem_; }

    int port() const { return port_; }
    // postgresql://ombrel@127.0.0.1:PORT/DBNAME
    std::string url(const std::string& dbname = "postgres") const;
    // postgresql://ombrel@%2F...socket-folder.../DBNAME, the login without a password.
    std::string socketUrl(const std::string& dbname = "postgres") const;
    const std::string& password() const { return password_; }
    // A password file in libpq's format (for PGPASSFILE) that holds the password.
    const std::string& passwordFile() const { return password_file_; }

    // Runs SQL statements as the superuser; returns libpq's message, or empty when they ran.
    std::string execute(const std::string& sql, const std::string& dbname = "postgres") const;

    // Stops the server (as a crash would end it: at once), so that a test sees a server that
    // is down. The folder stays until the destructor.
    void stop();

private:
    bool start();
    // Runs a shell command as the server's user; true for a zero status.
    bool runAsServerUser(const std::string& command) const;

    std::string folder_;
    std::string password_;
    std::string password_file_;
    int port_ = 0;
    bool running_ = false;
    std::string problem_;
};

} // namespace ombrel::test_support
