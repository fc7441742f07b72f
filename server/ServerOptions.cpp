/*
 * Turns command-line arguments into a ServerOptions value. Parse sets defaults first, lets the
 * environment fill in the database, then walks the arguments from left to right, so a repeated
 * flag keeps its last value. Flags with a value are looked up in a table of setters that write
 * straight into the result. The first bad argument ends the parse with an error and no options.
 */
#include "server/ServerOptions.h"

#include <cstdlib>
#include <functional>
#include <map>

#include "server/storage/ServerStorage.h"

#ifndef QUORVANTA_SERVER_SAMPLE_DIR
// Must stay a string literal, because Parse joins it to "/config" and "/files" by literal
// concatenation. This fallback is relative to the working directory.
#define QUORVANTA_SERVER_SAMPLE_DIR "sample"
#endif

namespace quorvanta::server {

namespace {

// Writes out only after text and range both pass, so a refused value leaves the field as it was.
// Signs and spaces are refused, as in "+80".
bool ParseInt(const std::string& text, int low, int high, int& out) {
    // Nine digits keep std::stoi from throwing: 999999999 fits a 32-bit int, while ten digits
    // could exceed 2147483647.
    if (text.empty() || text.size() > 9) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    int value = std::stoi(text);
    if (value < low || value > high) return false;
    out = value;
    return true;
}

}  // namespace

std::string ServerOptions::DefaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative or empty XDG_DATA_HOME is passed over. With HOME unset as well, the result is
    // "./.local/share/quorvanta-server".
    if (xdg && *xdg == '/') return std::string(xdg) + "/quorvanta-server";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/quorvanta-server";
}

std::string ServerOptions::Usage() {
    return "Usage: quorvanta-server [flags]\n"
           "  --port N            port to listen on (default 8642; 0 picks a free one)\n"
           "  --bind ADDR         address to bind (default 127.0.0.1)\n"
           "  --config-dir DIR    folder of base documents, <app id>.json each\n"
           "  --files-dir DIR     folder of house-ad files served under /files/\n"
           "  --db FILE           install-count database (default <data dir>/installs.db)\n"
           "  --database DB       sqlite:PATH or postgresql://... (default $QUORVANTA_DATABASE, else "
           "sqlite:<db>)\n"
           "  --documents FROM    where base documents and house-ad files come from: files (the two\n"
           "                      folders, default) or database (the tables of --database)\n"
           "  --import-documents DIR  make the database's base documents those of DIR, then exit\n"
           "  --import-files DIR  make the database's house-ad files those of DIR, then exit\n"
           "  --log FILE          access log, - for stderr (default -)\n"
           "  --threads N         event-loop threads (default: two a core it may run on, 2 to 16)\n"
           "  --read-timeout S    seconds to wait for each read of a request (default 5)\n"
           "  --request-timeout S seconds a whole request may take to arrive (default 10)\n"
           "  --write-timeout S   seconds to wait while sending (default 5)\n"
           "  --keep-alive S      seconds an idle connection is kept (default 2)\n"
           "  --print-counts      print the install counts as JSON and exit\n"
           "  --print-events      print the analytics events received, per service and name, and exit\n"
           "  --help              this text\n";
}

std::optional<ServerOptions> ServerOptions::Parse(const std::vector<std::string>& args, std::string& error) {
    ServerOptions o;
    o.configDir = QUORVANTA_SERVER_SAMPLE_DIR "/config";
    o.filesDir = QUORVANTA_SERVER_SAMPLE_DIR "/files";
    o.db = DefaultDataDir() + "/installs.db";
    if (const char* env = std::getenv("QUORVANTA_DATABASE"); env && *env) o.database = env;

    // The setters hold references into o, so they must not outlive this call. An empty value is
    // stored but reported as bad, which discards the whole result.
    auto text = [](std::string& field) {
        return [&field](const std::string& v) {
            field = v;
            return !v.empty();
        };
    };
    auto number = [](int& field, int low, int high) {
        return [&field, low, high](const std::string& v) { return ParseInt(v, low, high, field); };
    };
    std::map<std::string, std::function<bool(const std::string&)>> valued{
        {"--port", number(o.port, 0, 65535)},
        {"--bind", text(o.bind)},
        {"--config-dir", text(o.configDir)},
        {"--files-dir", text(o.filesDir)},
        {"--db", text(o.db)},
        {"--database",
         [&o](const std::string& v) {
             // Parsed here just to test the form, so a bad value fails as a flag error; the text
             // itself is kept and parsed again where the database is opened.
             std::string ignored;
             if (!storage::Database::Parse(v, ignored)) return false;
             o.database = v;
             return true;
         }},
        {"--documents",
         [&o](const std::string& v) {
             o.documents = v;
             return v == "files" || v == "database";
         }},
        {"--import-documents", text(o.importDocuments)},
        {"--import-files", text(o.importFiles)},
        {"--log", text(o.log)},
        {"--threads", number(o.threads, 1, 1024)},
        {"--read-timeout", number(o.readTimeoutSeconds, 1, 3600)},
        {"--request-timeout", number(o.requestTimeoutSeconds, 1, 3600)},
        {"--write-timeout", number(o.writeTimeoutSeconds, 1, 3600)},
        {"--keep-alive", number(o.keepAliveSeconds, 1, 3600)},
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        std::optional<std::string> value;
        // Splits at the first "=", so "--db=a=b.db" gives the flag "--db" and the value "a=b.db".
        if (auto eq = flag.find('='); eq != std::string::npos && flag.rfind("--", 0) == 0) {
            value = flag.substr(eq + 1);
            flag = flag.substr(0, eq);
        }
        // A switch given a value, such as "--help=1", matches none of the switch tests and ends as
        // an unknown flag.
        if (flag == "--print-events" && !value) {
            o.printEvents = true;
            continue;
        }
        if (flag == "--print-counts" && !value) {
            o.printCounts = true;
        } else if ((flag == "--help" || flag == "-h") && !value) {
            o.help = true;
        } else if (auto it = valued.find(flag); it != valued.end()) {
            if (!value) {
                if (i + 1 >= args.size()) {
                    error = flag + " needs a value";
                    return std::nullopt;
                }
                // Takes the next argument whatever it looks like, and steps past it so that the
                // loop does not read it as a flag.
                value = args[++i];
            }
            if (!it->second(*value)) {
                error = "bad value for " + flag + ": " + *value;
                return std::nullopt;
            }
        } else {
            error = "unknown flag: " + args[i];
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace quorvanta::server
