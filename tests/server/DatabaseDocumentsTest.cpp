// Base documents and house-ad files served from the database (--documents database): the same answers as
// from the folders, put there by the import command, and a change reaching every running process.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "ServerProcess.h"
#include "StorageUnderTest.h"
#include "TempFolder.h"
#include "support/ChildProcess.h"
#include "support/Files.h"
#include "support/Loopback.h"

namespace fs = std::filesystem;
using qv::test::ConnectLoopback;
using qv::test::ReadFile;
using qv::test::WriteFile;

namespace {

const fs::path kSample = QUORVANTA_SERVER_SAMPLE_DIR;
const std::string kDocument = "/config/com.vorlint.quorvanta.json";
const std::string kVideo = "/files/video/quorvanta_promo.mp4";

// The status of a request sent exactly as given (the client library would tidy some of these paths).
int RawStatus(int port, const std::string& target) {
    // A negative descriptor means the connection failed. The steps below are then skipped and the
    // answer stays empty.
    int fd = ConnectLoopback(port);
    std::string answer;
    if (fd >= 0) {
        // The target goes into the request line untouched, and Connection: close asks the server
        // to end the connection after this one answer.
        const std::string request =
            "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        // With MSG_NOSIGNAL a connection the server has already closed gives an error here.
        // Without it the write could raise SIGPIPE and kill the whole test program.
        send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        pollfd p{fd, POLLIN, 0};
        char buffer[512];
        // Twelve characters are enough: "HTTP/1.1 403" ends with the status. An answer may arrive
        // in pieces, so reading goes on until that many are there, the peer closes, or nothing
        // comes for 10 seconds.
        while (answer.size() < 12 && poll(&p, 1, 10000) == 1) {
            auto n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            answer.append(buffer, static_cast<std::size_t>(n));
        }
    }
    if (fd >= 0) close(fd);
    // In "HTTP/1.1 403" the three digits start at offset 9. A failed connection or a shorter
    // answer gives 0, which no test expects, so silence cannot pass for a refusal.
    return answer.size() >= 12 ? std::atoi(answer.substr(9, 3).c_str()) : 0;
}

// Gives each test its own folder with a copy of the sample documents and files, already imported
// into the test's database. Tests change the copies or build a second folder, and read the
// expected bytes from the untouched sample.
class DatabaseDocuments : public ::testing::Test {
protected:
    // The import runs before any server starts, so a server on the database finds content at once.
    // The ASSERT matters: a fatal failure in SetUp keeps the test body from running on an empty
    // database.
    void SetUp() override {
        fs::copy(kSample / "config", tmp.Path() / "config", fs::copy_options::recursive);
        fs::copy(kSample / "files", tmp.Path() / "files", fs::copy_options::recursive);
        auto imported = Import(tmp.Path() / "config", tmp.Path() / "files");
        ASSERT_EQ(imported.exitCode, 0) << imported.err;
    }

    // The import command on the test's database (the PostgreSQL run names it in the environment).
    qv::test::ChildResult Import(const fs::path& documents, const fs::path& files) const {
        // The single quotes keep a path with spaces in one argument.
        return qv::test::RunChild(std::string(QUORVANTA_SERVER_BINARY) + " --db '" + Db().string() +
                                  "' --import-documents '" + documents.string() + "' --import-files '" +
                                  files.string() + "'");
    }

    // Both kinds of server get the same folders and the same database. Just the last option
    // differs, so a difference between their answers comes from where the content is read.
    std::unique_ptr<ServerProcess> Start(bool fromDatabase) {
        std::vector<std::string> args{"--config-dir", (tmp.Path() / "config").string(),
                                      "--files-dir",  (tmp.Path() / "files").string(),
                                      "--db",         Db().string(),
                                      "--log",        (tmp.Path() / "access.log").string()};
        if (fromDatabase) args.insert(args.end(), {"--documents", "database"});
        // The counter gives every process its own error log: stderr1.log for the first,
        // stderr2.log for the second. The access log is shared.
        return std::make_unique<ServerProcess>(args,
                                               tmp.Path() / ("stderr" + std::to_string(++started) + ".log"));
    }

    // Each call makes a new client, so no connection is carried over between requests. The result
    // tests false when no answer came, so it has to be checked before its fields are used wherever
    // that can happen.
    static httplib::Result Get(const ServerProcess& server, const std::string& path,
                               const httplib::Headers& headers = {}) {
        httplib::Client c("127.0.0.1", server.Port());
        c.set_read_timeout(20);
        return c.Get(path.c_str(), headers);
    }

    // Asks until the body is `want`, at most 250 times 20 ms apart. That is far within the 10 s of the
    // safety-net check, so on PostgreSQL only the announcement of the change can pass it; on SQLite the
    // stamp polled every second does.
    static bool Serves(const ServerProcess& server, const std::string& path, const std::string& want) {
        for (int tries = 0; tries < 250; ++tries) {
            auto res = Get(server, path);
            // A failed request or an old body just uses up one try, since the change may still be
            // on its way.
            if (res && res->status == 200 && res->body == want) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // The servers, the import command and StorageUnderTest::Open all get this same path, which is
    // how they meet on one database.
    fs::path Db() const { return tmp.Path() / "server.db"; }

    TempFolder tmp;
    int started = 0;
};

// The server on the folders supplies the expected values, so the table holds requests and no
// statuses. A new case needs just a path and, if wanted, a range.
TEST_F(DatabaseDocuments, AnswersAsTheFoldersDoByteRangesIncluded) {
    auto folders = Start(false);
    auto database = Start(true);
    const std::string video = ReadFile(kSample / "files/video/quorvanta_promo.mp4");
    // Offsets count from 0, so the last byte is at size - 1 and a range starting at size begins
    // just past the end.
    const std::string size = std::to_string(video.size());

    struct Request {
        std::string path;
        std::string range;
    };
    // Besides plain documents and files, the list has names that do not exist, a name with two
    // dots, and the range forms: closed, last ten bytes, open-ended, far end, start past the end,
    // and two ranges at once.
    const Request requests[] = {
        {kDocument, ""},
        {"/config/common.json", ""},
        {"/config/com.vorlint.unknown.json", ""},
        {"/config/com..vorlint.json", ""},
        {"/files/minigames/racer_I.png", ""},
        {"/files/menuad/vorlint_menu_ad.jpg", ""},
        {"/files/exit/exit_landscape.html", ""},
        {"/files/share/quorvanta.txt", ""},
        {"/files/minigames/missing.jpg", ""},
        {kVideo, ""},
        {kVideo, "bytes=0-99"},
        {kVideo, "bytes=-10"},
        {kVideo, "bytes=100-"},
        {kVideo, "bytes=100-999999"},
        {kVideo, "bytes=" + size + "-"},
        {kVideo, "bytes=0-1,5-6"},
    };
    for (const auto& r : requests) {
        httplib::Headers headers;
        // An empty range stands for a request without the header, which is not the same as sending
        // an empty one.
        if (!r.range.empty()) headers.emplace("Range", r.range);
        auto want = Get(*folders, r.path, headers);
        auto got = Get(*database, r.path, headers);
        const std::string what = r.path + " " + r.range;
        ASSERT_TRUE(want && got) << what;
        EXPECT_EQ(got->status, want->status) << what;
        EXPECT_EQ(got->body, want->body) << what;
        // A header that is absent reads as an empty string, so one that both servers leave out
        // compares equal, and one that a single server sends does not.
        for (const char* header :
             {"Content-Type", "Cache-Control", "Accept-Ranges", "Content-Range", "X-Content-Type-Options"})
            EXPECT_EQ(got->get_header_value(header), want->get_header_value(header)) << what << " " << header;
        // Dividing by 100 lets in both 200 and 206 and leaves out the refusals. The 29 characters
        // checked below are the length of the fixed HTTP date form that ends in GMT.
        if (r.path.starts_with("/files/") && got->status / 100 == 2) {
            // Validators for caches: a Last-Modified and an ETag that stays while the bytes do.
            EXPECT_EQ(got->get_header_value("Last-Modified").size(), 29u) << what;
            EXPECT_FALSE(got->get_header_value("ETag").empty()) << what;
            // This second request carries no Range, so for a partial answer it also checks that
            // the part and the whole file share one ETag.
            EXPECT_EQ(Get(*database, r.path)->get_header_value("ETag"), got->get_header_value("ETag"))
                << what;
        }
    }
    // Spelled out for one range of the database's copy, beside the comparison.
    auto range = Get(*database, kVideo, {{"Range", "bytes=0-99"}});
    ASSERT_TRUE(range);
    EXPECT_EQ(range->status, 206);
    // Both ends of a range are included, so 0-99 is 100 bytes. The number after the slash is the
    // size of the whole file.
    EXPECT_EQ(range->get_header_value("Content-Range"), "bytes 0-99/" + size);
    EXPECT_EQ(range->body, video.substr(0, 100));

    // The file lies beside the served folders, one level above files, so "/files/../secret.txt"
    // would reach it if the path were followed.
    std::ofstream(tmp.Path() / "secret.txt") << "SECRET";
    // The same step upwards is tried plain, percent-encoded and with an encoded backslash, next to
    // a hidden name, an empty segment and a single dot. Both servers must refuse by the shape of
    // the path, with 403.
    for (const char* target :
         {"/files/../secret.txt", "/files/%2e%2e/secret.txt", "/files/.hidden", "/files//etc/passwd",
          "/files/..%5csecret.txt", "/files/minigames/./racer.jpg"}) {
        EXPECT_EQ(RawStatus(folders->Port(), target), 403) << target;
        EXPECT_EQ(RawStatus(database->Port(), target), 403) << target;
    }

    // The folders are gone: the database's copy answers on.
    folders->Stop();
    // The database's server was also given these paths when it started. Once they are gone, its
    // answers cannot be read from there.
    fs::remove_all(tmp.Path() / "files");
    fs::remove_all(tmp.Path() / "config");
    auto whole = Get(*database, kVideo);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->status, 200);
    EXPECT_EQ(whole->body, video);
    EXPECT_EQ(Get(*database, kDocument)->body, ReadFile(kSample / "config/com.vorlint.quorvanta.json"));
}

TEST_F(DatabaseDocuments, ABrokenImportIsRefusedWholeAndTheOldContentStays) {
    auto server = Start(true);
    const std::string oldDocument = ReadFile(kSample / "config/com.vorlint.quorvanta.json");
    const std::string oldShare = ReadFile(kSample / "files/share/quorvanta.txt");
    // An unchanged stamp is the test's proof that a refused import wrote nothing, so it has to be
    // taken before the first attempt.
    const std::int64_t stamp = StorageUnderTest::Open(Db())->Content().Stamp();

    const fs::path next = tmp.Path() / "next";
    fs::create_directories(next);
    fs::copy(tmp.Path() / "files", next / "files", fs::copy_options::recursive);
    // The new config folder gets this document and no common.json, so an import that succeeds must
    // also remove common.json.
    WriteFile(next / "config/com.vorlint.quorvanta.json", R"({"version":"next"})");
    // This valid change sits beside the broken document on purpose: an import that wrote files
    // before checking everything would move the stamp.
    WriteFile(next / "files/share/quorvanta.txt", "a new share text");
    // The three ways to be broken are text cut off in the middle, valid JSON that is a list and
    // not an object, and an empty file.
    for (const char* broken : {R"({"MenuAds": [2, )", "[1, 2]", ""}) {
        WriteFile(next / "config/com.vorlint.broken.json", broken);
        auto refused = Import(next / "config", next / "files");
        EXPECT_EQ(refused.exitCode, 1) << broken;
        EXPECT_NE(refused.err.find("com.vorlint.broken.json"), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find("nothing imported"), std::string::npos) << refused.err;
        // Nothing of it was written, documents or files.
        EXPECT_EQ(StorageUnderTest::Open(Db())->Content().Stamp(), stamp) << broken;
    }
    EXPECT_EQ(Get(*server, kDocument)->body, oldDocument);
    EXPECT_EQ(Get(*server, "/files/share/quorvanta.txt")->body, oldShare);
    auto later = Start(true);  // a process started now loads the same
    EXPECT_EQ(Get(*later, kDocument)->body, oldDocument);

    // Nothing else in the folder changes, so the success that follows shows that the broken
    // document alone held the import back.
    fs::remove(next / "config/com.vorlint.broken.json");
    auto imported = Import(next / "config", next / "files");
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    // One document written, common.json removed (it is not in the new folder), one file written.
    EXPECT_NE(imported.out.find("2 written, 1 removed"), std::string::npos) << imported.out;
    // This is the one place that waits for the change. The two checks after it ask once, which
    // works because the whole import appears together.
    ASSERT_TRUE(Serves(*server, kDocument, R"({"version":"next"})"));
    // Both kinds change in one step: the new document is never served beside the old file.
    EXPECT_EQ(Get(*server, "/files/share/quorvanta.txt")->body, "a new share text");
    EXPECT_EQ(Get(*server, "/config/common.json")->status, 404);
    // The same folders once more change nothing.
    auto again = Import(next / "config", next / "files");
    // Entries whose content is already stored do not count as written, though the folder still
    // holds them.
    EXPECT_NE(again.out.find("0 written, 0 removed"), std::string::npos) << again.out;
}

TEST_F(DatabaseDocuments, AnImportReachesEveryRunningProcessWithoutARestart) {
    // Both processes share one database and the import runs as a third. The test tells neither
    // server about the change.
    std::unique_ptr<ServerProcess> servers[] = {Start(true), Start(true)};
    const std::string video = ReadFile(kSample / "files/video/quorvanta_promo.mp4");
    // Each server first hands out the old video, so one that held on to what it had served would
    // be caught below.
    for (const auto& server : servers) ASSERT_EQ(Get(*server, kVideo)->body, video);

    const fs::path next = tmp.Path() / "next";
    fs::create_directories(next);
    // Both folders are copied whole, so the import removes nothing and changes just the document
    // and the video rewritten below.
    fs::copy(tmp.Path() / "config", next / "config", fs::copy_options::recursive);
    fs::copy(tmp.Path() / "files", next / "files", fs::copy_options::recursive);
    const std::string document = R"({"version":"for every process","MenuAds":[1]})";
    WriteFile(next / "config/com.vorlint.quorvanta.json", document);
    // The explicit length 2 keeps the zero byte, at which a plain C string would end. With the 64
    // bytes before it the clip has 66, and its tail checks that binary content survives the
    // database.
    const std::string clip = video.substr(0, 64) + std::string("\0\xff", 2);
    WriteFile(next / "files/video/quorvanta_promo.mp4", clip);
    auto imported = Import(next / "config", next / "files");
    ASSERT_EQ(imported.exitCode, 0) << imported.err;

    for (const auto& server : servers) {
        ASSERT_TRUE(Serves(*server, kDocument, document)) << server->Port();
        // From offset 60 to the last one, 65, there are six bytes: four of the old video, then the
        // zero byte and 0xff. The total of 66 must come from the new clip, not from the longer
        // video.
        auto range = Get(*server, kVideo, {{"Range", "bytes=60-"}});
        ASSERT_TRUE(range);
        EXPECT_EQ(range->status, 206);
        EXPECT_EQ(range->get_header_value("Content-Range"), "bytes 60-65/66");
        EXPECT_EQ(range->body, clip.substr(60));
    }
}

}  // namespace
