/*
 * Runs file downloads against a local test server and checks the destination file, the folder's
 * contents and the reported error. A download's callback fills a DownloadResult on the network
 * thread, while the test's thread waits for the atomic `done` before it reads the other fields.
 * The rule behind the checks is that a destination is either replaced as a whole or left as it
 * was, with no temporary file beside it. Results must outlive their downloads, because the
 * callbacks hold plain pointers to them.
 */
#include <atomic>
#include <mutex>
#include <thread>

#include "platform/net/LoopbackServer.h"
#include "platform/net/NetTestSupport.h"

namespace qv::test {
namespace {

// What a download callback saw; written on the network thread, read by the test after `done`.
struct DownloadResult {
    // Stored last by the callback and loaded first by the waiting test: whoever sees true also
    // sees the plain fields below.
    std::atomic<bool> done{false};
    bool ok = false;
    std::string error;
    std::thread::id thread;
    int calls = 0;

    // The callback captures `this`, so the result must neither move nor die before it has run.
    DownloadCompletion Callback() {
        return [this](bool success, std::string message) {
            ok = success;
            error = std::move(message);
            thread = std::this_thread::get_id();
            ++calls;
            done.store(true);
        };
    }
};

class DownloadTest : public NetTest {
protected:
    // Callers wrap this in ASSERT_TRUE, so a wait that fails ends the test before the
    // unsynchronised fields are read.
    bool WaitFor(DownloadResult& result) {
        return PumpUntil(client, [&] { return result.done.load(); });
    }

    LoopbackServer server;
    // Members are destroyed in reverse order, so the client ends its transfers before the server
    // goes.
    HttpClient client;
};

TEST_F(DownloadTest, CompleteAnswerReplacesTheFileOnTheNetworkThread) {
    std::string destination = PathOf("AD0.jpg");
    // Different old content tells a replaced file from one that was left alone.
    WriteFile(destination, "old content");
    DownloadResult result;
    auto request = client.Download(server.Url("/file"), destination, result.Callback());
    ASSERT_TRUE(WaitFor(result));
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.error, "");
    EXPECT_NE(result.thread, std::this_thread::get_id());
    EXPECT_EQ(ReadFile(destination), "new content");
    // The listing must hold the destination alone; a leftover temporary file would show up here.
    EXPECT_EQ(FolderContents(), std::set<std::string>{"AD0.jpg"});
    EXPECT_TRUE(request->isDone());
    EXPECT_TRUE(request->isSuccess());
}

TEST_F(DownloadTest, FailedDownloadsLeaveTheOldFileAndNoTemporaryFile) {
    struct Case {
        const char* path;
        HttpOptions options;
    };
    // The 1000-byte limit is below the size of both big bodies, and the 0.3 s time-out keeps the
    // hanging case short.
    const Case cases[] = {
        {"/status/404", {}},
        {"/status/500", {}},
        {"/short", {}},  // connection dropped in the middle of the body
        {"/big", HttpOptions{.maxBodyBytes = 1000}},
        {"/big-chunked", HttpOptions{.maxBodyBytes = 1000}},
        {"/hang", HttpOptions{.timeoutSeconds = 0.3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string destination = PathOf("vorlint_ad.jpg");
        // Written anew for each case, so damage done by one case cannot carry over into the next.
        WriteFile(destination, "old content");
        DownloadResult result;
        client.Download(server.Url(c.path), destination, result.Callback(), c.options);
        ASSERT_TRUE(WaitFor(result));
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.empty());
        // A failure must be reported once, even where several things go wrong in the same
        // transfer.
        EXPECT_EQ(result.calls, 1);
        EXPECT_EQ(ReadFile(destination), "old content");
        EXPECT_EQ(FolderContents(), std::set<std::string>{"vorlint_ad.jpg"});
    }
}

TEST_F(DownloadTest, FailedFirstDownloadCreatesNoFile) {
    DownloadResult result;
    client.Download(server.Url("/status/404"), PathOf("new.mp4"), result.Callback());
    ASSERT_TRUE(WaitFor(result));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "HTTP 404");
    // There was no old file to keep, so neither an empty nor a partial one may appear.
    EXPECT_TRUE(FolderContents().empty());
}

TEST_F(DownloadTest, MissingFolderFailsWithoutTouchingTheNetwork) {
    DownloadResult result;
    client.Download(server.Url("/file"), PathOf("no-such-folder/file.bin"), result.Callback());
    ASSERT_TRUE(WaitFor(result));
    EXPECT_FALSE(result.ok);
    // The error speaks of the temporary file and the server counts no request: the file is opened
    // before anything is sent.
    EXPECT_NE(result.error.find("temporary file"), std::string::npos) << result.error;
    EXPECT_EQ(server.hits(), 0);
}

TEST_F(DownloadTest, AbortedDownloadReportsAbortedAndKeepsTheOldFile) {
    std::string destination = PathOf("AD1_I.png");
    WriteFile(destination, "old content");
    DownloadResult result;
    auto request = client.Download(server.Url("/hang"), destination, result.Callback());
    // Waits until the server holds the request, so that Abort meets a transfer in flight and not
    // one that has yet to start.
    ASSERT_TRUE(WaitWithoutPump([&] { return server.hanging() == 1; }));
    request->Abort();
    ASSERT_TRUE(WaitFor(result));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "aborted");
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->error(), "aborted");
    EXPECT_EQ(ReadFile(destination), "old content");
    EXPECT_EQ(FolderContents(), std::set<std::string>{"AD1_I.png"});
}

TEST_F(DownloadTest, ShutdownDuringADownloadCallsNothingAndCleansUp) {
    std::string destination = PathOf("vorlint_gif_ad.mp4");
    WriteFile(destination, "old content");
    DownloadResult result;
    auto request = client.Download(server.Url("/hang"), destination, result.Callback());
    ASSERT_TRUE(WaitWithoutPump([&] { return server.hanging() == 1; }));
    // Nothing waits after this call, so by the time it returns the request must be finished and
    // the temporary file removed.
    client.Shutdown();
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->error(), "aborted");
    // Shutdown drops the callback, so `done` stays false although the request itself is done.
    EXPECT_FALSE(result.done.load());
    EXPECT_EQ(ReadFile(destination), "old content");
    EXPECT_EQ(FolderContents(), std::set<std::string>{"vorlint_gif_ad.mp4"});

    // After a shutdown a new download fails at once as a network error, and its callback is not
    // called either.
    DownloadResult late;
    auto after = client.Download(server.Url("/file"), destination, late.Callback());
    EXPECT_TRUE(after->isDone());
    EXPECT_TRUE(after->isNetworkError());
    EXPECT_FALSE(late.done.load());
}

TEST_F(DownloadTest, ManyDownloadsInParallel) {
    constexpr int kCount = 20;
    // Held by pointer because the atomic makes a DownloadResult immovable and the callbacks need
    // its address to stay the same while the vector grows.
    std::vector<std::unique_ptr<DownloadResult>> results;
    for (int i = 0; i < kCount; ++i) {
        results.push_back(std::make_unique<DownloadResult>());
        client.Download(server.Url("/file"), PathOf("AD" + std::to_string(i) + ".jpg"),
                        results.back()->Callback());
    }
    // Waits for every result, since the downloads may finish in any order.
    ASSERT_TRUE(PumpUntil(client, [&] {
        for (auto& r : results)
            if (!r->done.load()) return false;
        return true;
    }));
    for (int i = 0; i < kCount; ++i) {
        EXPECT_TRUE(results[i]->ok) << results[i]->error;
        EXPECT_EQ(ReadFile(PathOf("AD" + std::to_string(i) + ".jpg")), "new content");
    }
    // Exactly one file per download: no temporary file is left, and no two downloads shared a
    // name.
    EXPECT_EQ(FolderContents().size(), static_cast<size_t>(kCount));
}

}  // namespace
}  // namespace qv::test
