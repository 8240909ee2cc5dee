/*
 * Runs a throwaway PostgreSQL cluster for tests. The constructor makes a temporary folder and a
 * password, then start initialises the cluster and launches the server through pg_ctl, retrying
 * with another port if the start fails. Every shell command goes through runAsServerUser, which
 * drops to the user nobody when the process runs as root. execute connects over the socket folder,
 * where logins need no password. stop ends the server at once and leaves the folder, and the
 * destructor stops it if it still runs and deletes the folder.
 */
#include "postgres_server.h"

#include <libpq-fe.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace ombrel::test_support {

namespace {

const std::string kBin = "/usr/lib/postgresql/15/bin/";

// A port of 127.0.0.1 that nothing listens on now.
int freePort()
{
    // Binding to port 0 lets the kernel pick a free port, and getsockname reads it back; any
    // failure gives 0. The socket is closed before the server binds, so another program can take
    // the port first.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

// The socket folder stands as the host of a URL, so its slashes must not split the URL.
std::string percentSlashes(const std::string& path)
{
    std::string encoded;
    for (const char c : path)
        encoded += c == '/' ? std::string("%2F") : std::string(1, c);
    return encoded;
}

} // namespace

PostgresServer::PostgresServer()
{
    // mkdtemp replaces the X's in place, and the result becomes the folder.
    char name[] = "/tmp/ombrel-postgres-XXXXXX";
    if (mkdtemp(name) == nullptr) {
        problem_ = "no temporary folder";
        return;
    }
    folder_ = name;
    // The password differs from one process to the next.
    password_ = "ticket-" + std::to_string(getpid()) + "-secret";
    running_ = start();
}

bool PostgresServer::runAsServerUser(const std::string& command) const
{
    // Every command's output is appended to setup.log, which the error messages point to.
    const std::string log = " >>" + folder_ + "/setup.log 2>&1";
    if (geteuid() != 0)
        return std::system((command + log).c_str()) == 0;
    // The command is wrapped in single quotes, so it must contain none of its own.
    return std::system(("setpriv --reuid=nobody --regid=nogroup --clear-groups sh -c '" + command +
                        "'" + log)
                           .c_str()) == 0;
}

bool PostgresServer::start()
{
    namespace fs = std::filesystem;
    const std::string passwordForInit = folder_ + "/initial-password";
    // initdb reads the superuser's password from this file.
    std::ofstream(passwordForInit) << password_ << "\n";
    fs::create_directory(folder_ + "/socket");
    // As root, the folder goes to nobody so that the server, running as nobody, can write to it.
    if (geteuid() == 0 &&
        std::system(("chown -R nobody:nogroup " + folder_ + " && chmod 0755 " + folder_).c_str()) !=
            0) {
        problem_ = "the folder cannot be given to the user nobody";
        return false;
    }
    // TCP logins need the scram-sha-256 password, while logins on the local socket are trusted.
    if (!runAsServerUser(kBin +
                         "initdb --no-sync -A scram-sha-256 --auth-local=trust -U ombrel "
                         "--pwfile=" +
                         passwordForInit + " -E UTF8 --locale=C.UTF-8 -D " + folder_ + "/data")) {
        problem_ = "initdb failed (see " + folder_ + "/setup.log)";
        return false;
    }
    password_file_ = folder_ + "/passwords";
    // The port can be taken between freePort and the start, so three ports are tried in turn.
    for (int attempt = 0; attempt < 3; ++attempt) {
        port_ = freePort();
        // fsync, synchronous commit and full-page writes are off, since the data is thrown away
        // after the test.
        const std::string options = "-c listen_addresses=127.0.0.1 -p " + std::to_string(port_) +
                                    " -k " + folder_ +
                                    "/socket -c fsync=off "
                                    "-c synchronous_commit=off -c full_page_writes=off";
        // -w -t 60 makes pg_ctl wait up to 60 seconds until the server accepts connections.
        if (runAsServerUser(kBin + "pg_ctl start -w -t 60 -D " + folder_ + "/data -l " + folder_ +
                            "/server.log -o \"" + options + "\"")) {
            // Each line reads host:port:database:user:password, and * matches every database.
            std::ofstream(password_file_)
                << "127.0.0.1:" << port_ << ":*:ombrel:" << password_ << "\n";
            // libpq ignores a password file that the group or others can read.
            fs::permissions(password_file_, fs::perms::owner_read | fs::perms::owner_write);
            return true;
        }
    }
    problem_ = "pg_ctl could not start the server (see " + folder_ + "/server.log)";
    return false;
}

void PostgresServer::stop()
{
    // The immediate mode stops the server without a clean shutdown.
    if (running_)
        runAsServerUser(kBin + "pg_ctl stop -w -t 60 -m immediate -D " + folder_ + "/data");
    running_ = false;
}

PostgresServer::~PostgresServer()
{
    // The fast mode shuts down cleanly without waiting for clients to leave.
    if (running_)
        runAsServerUser(kBin + "pg_ctl stop -w -t 60 -m fast -D " + folder_ + "/data");
    // The folder is empty only when mkdtemp failed.
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

std::string PostgresServer::url(const std::string& dbname) const
{
    return "postgresql://ombrel@127.0.0.1:" + std::to_string(port_) + "/" + dbname;
}

std::string PostgresServer::socketUrl(const std::string& dbname) const
{
    return "postgresql://ombrel@" + percentSlashes(folder_ + "/socket") + ":" +
           std::to_string(port_) + "/" + dbname;
}

std::string PostgresServer::execute(const std::string& sql, const std::string& dbname) const
{
    const std::string port = std::to_string(port_);
    const std::string host = folder_ + "/socket";
    const char* names[] = {"host", "port", "user", "dbname", nullptr};
    const char* values[] = {host.c_str(), port.c_str(), "ombrel", dbname.c_str(), nullptr};
    // This goes through the socket folder, so no password is needed.
    PGconn* connection = PQconnectdbParams(names, values, 0);
    std::string problem;
    if (PQstatus(connection) != CONNECTION_OK) {
        problem = PQerrorMessage(connection);
    } else {
        PGresult* result = PQexec(connection, sql.c_str());
        const ExecStatusType status = PQresultStatus(result);
        // Statements that return rows count as success, just like commands.
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            problem = PQresultErrorMessage(result);
        PQclear(result);
    }
    // PQconnectdbParams returns a connection object even when it fails, so the connection is
    // closed on both paths.
    PQfinish(connection);
    return problem;
}

} // namespace ombrel::test_support
