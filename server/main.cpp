// quorvanta-server: the maker's web server and file host (see README.md beside this file).
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <thread>

#include "server/AccessLog.h"
#include "server/ContentImport.h"
#include "server/EventStore.h"
#include "server/InstallCountStore.h"
#include "server/MakerServer.h"
#include "server/PlayGamesStore.h"
#include "server/ServerOptions.h"
#include "server/storage/ServerStorage.h"

using namespace quorvanta::server;

namespace {

// --database, else $QUORVANTA_DATABASE (both already in options.database), else the SQLite file --db.
storage::Database DatabaseOf(const ServerOptions& options) {
    std::string error;
    auto database =
        storage::Database::Parse(options.database.empty() ? "sqlite:" + options.db : options.database, error);
    if (!database) throw std::runtime_error(error);
    return *database;
}

int PrintCounts(const ServerOptions& options) {
    const auto database = DatabaseOf(options);
    nlohmann::json counts = nlohmann::json::object();
    if (database.engine == storage::Database::Engine::Postgres) {
        for (const auto& [id, count] : storage::Open(database)->Installs().Counts()) counts[id] = count;
    } else if (std::filesystem::exists(database.location)) {
        // Read only: nothing is created or migrated.
        InstallCountStore store(database.location, InstallCountStore::Mode::ReadOnly);
        for (const auto& [id, count] : store.Counts()) counts[id] = count;
    }
    std::cout << counts.dump(2) << "\n";
    return 0;
}

int PrintEvents(const ServerOptions& options) {
    const auto database = DatabaseOf(options);
    nlohmann::json summary = nlohmann::json::object();
    if (database.engine == storage::Database::Engine::Postgres) {
        for (const auto& [service, names] : storage::Open(database)->Events().Summary())
            for (const auto& [name, count] : names) summary[service][name] = count;
    } else if (std::filesystem::exists(database.location)) {
        EventStore events(database.location);
        for (const auto& [service, names] : events.Summary())
            for (const auto& [name, count] : names) summary[service][name] = count;
    }
    std::cout << summary.dump(2) << "\n";
    return 0;
}

// --import-documents and --import-files: both folders in one transaction, all or nothing.
int Import(const ServerOptions& options) {
    auto storage = storage::Open(DatabaseOf(options));
    auto folder = [](const std::string& dir) {
        return dir.empty() ? std::nullopt : std::optional<std::filesystem::path>(dir);
    };
    auto report =
        ImportContent(storage->Content(), folder(options.importDocuments), folder(options.importFiles));
    for (const auto& name : report.skipped)
        std::cerr << "quorvanta-server: left out (never served under that name): " << name << "\n";
    if (!report.refused.empty()) {
        for (const auto& why : report.refused) std::cerr << "quorvanta-server: refused " << why << "\n";
        std::cerr << "quorvanta-server: nothing imported; the database keeps what it had\n";
        return 1;
    }
    std::cout << "imported: " << report.written << " written, " << report.removed << " removed, "
              << report.unchanged << " unchanged (content stamp " << report.stamp << ")\n";
    return 0;
}

int Serve(const ServerOptions& options) {
    // Block the stop signals in every thread; one thread takes them with sigwait and stops the server, so
    // no handler runs in the middle of a request and the answers in flight are finished.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);
    // Every connection takes two descriptors (its socket and the watch's duplicate): allow as many as the
    // system lets this process have.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    auto database = DatabaseOf(options);
    if (database.engine == storage::Database::Engine::Sqlite) {
        auto dbParent = std::filesystem::path(database.location).parent_path();
        if (!dbParent.empty()) std::filesystem::create_directories(dbParent);
    }
    auto store = storage::Open(database);
    AccessLog log(options.log);
    MakerServer server(options, store->Installs(), log,
                       options.documents == "database" ? &store->Content() : nullptr);
    server.SetEventStore(&store->Events());
    server.SetPlayGamesStore(&store->Games());

    int port = server.Bind();
    if (port <= 0) {
        std::cerr << "quorvanta-server: cannot listen on " << options.bind << ":" << options.port << "\n";
        return 1;
    }

    std::thread stopper([&server, &stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.Stop();
    });

    // Tests and scripts read the chosen port from this line.
    std::cout << "quorvanta-server listening on " << options.bind << ":" << port << std::endl;
    bool served = server.Run();

    // Also ends the stopper when the server stopped for another reason: the signal is blocked everywhere, so
    // the stopper's sigwait takes it.
    ::kill(::getpid(), SIGTERM);
    stopper.join();
    std::cerr << "quorvanta-server stopped\n";
    return served ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = ServerOptions::Parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "quorvanta-server: " << error << "\n" << ServerOptions::Usage();
        return 2;
    }
    if (options->help) {
        std::cout << ServerOptions::Usage();
        return 0;
    }
    try {
        if (options->printEvents) return PrintEvents(*options);
        if (!options->importDocuments.empty() || !options->importFiles.empty()) return Import(*options);
        return options->printCounts ? PrintCounts(*options) : Serve(*options);
    } catch (const std::exception& e) {
        std::cerr << "quorvanta-server: " << e.what() << "\n";
        return 1;
    }
}
