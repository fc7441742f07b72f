#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quorvanta::server {

// Command-line settings of quorvanta-server. Every flag takes "--flag value" or "--flag=value".
struct ServerOptions {
    std::string bind = "127.0.0.1";  // loopback unless told otherwise
    int port = 8642;                 // 0 picks a free port; the chosen one is printed on stdout
    std::string configDir;           // base documents, one "<app id>.json" per game
    std::string filesDir;            // house-ad files
    std::string db;                  // install-count database
    std::string log = "-";           // access log file, "-" for stderr
    int threads = 0;                 // event-loop threads, 0 for two a core it may run on (2 to 16)
    int readTimeoutSeconds = 5;
    int requestTimeoutSeconds = 10;  // a whole request (request line, headers, body) must arrive within it
    int writeTimeoutSeconds = 5;
    int keepAliveSeconds = 2;  // also bounds how long a stop waits for idle connections
    std::size_t maxRequestBytes = 16 * 1024;
    bool printCounts = false;
    bool printEvents = false;
    bool help = false;
    // Where the server keeps its data: "sqlite:PATH" or "postgresql://…". Empty: $QUORVANTA_DATABASE, else
    // the SQLite file `db`.
    std::string database;
    // Where the base documents and house-ad files come from: "files" (the folders above) or "database".
    std::string documents = "files";
    // Set: put that folder's base documents (or house-ad files) into the database and exit.
    std::string importDocuments, importFiles;

    // Fills defaults for the folders and the database, then applies the flags. On a bad flag returns
    // nothing and sets error.
    static std::optional<ServerOptions> Parse(const std::vector<std::string>& args, std::string& error);
    static std::string Usage();
    // $XDG_DATA_HOME/quorvanta-server or ~/.local/share/quorvanta-server.
    static std::string DefaultDataDir();
};

}  // namespace quorvanta::server
