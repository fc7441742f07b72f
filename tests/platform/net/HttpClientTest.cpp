/*
 * Checks HTTP requests against a local test server: their outcomes, limits, aborts, callbacks and
 * shutdown. A request finishes first, and its callback then waits until Pump runs on the test's
 * thread. Tests therefore use PumpUntil when they want delivery and WaitWithoutPump when they look
 * at the state in between. The server's /hang path holds a request open, which lets a test abort
 * or shut down while it is in flight. Locals captured by reference in a callback must outlive the
 * last Pump that could deliver it.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/net/LoopbackServer.h"
#include "platform/net/NetTestSupport.h"

namespace qv::test {
namespace {

// A loopback port that is bound but not listening, so a connect is refused; held for the test's length
// so that nobody else takes it.
class RefusingPort {
public:
    RefusingPort() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        // Zeroed, so the port is 0 and the system picks a free one when binding.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // Address and port are kept in network byte order, hence htonl here and ntohs when the
        // port is read back.
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        // Goes in as the size of the buffer and comes back as the size of the address written.
        socklen_t length = sizeof(address);
        // Only now is the chosen port known; Url needs it.
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    // Closing the socket gives the port back to the system, so URLs made from it are only good
    // while this object lives.
    ~RefusingPort() { close(fd_); }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

class HttpClientTest : public NetTest {
protected:
    // Pumps while it waits, so callbacks can run in here. Use WaitWithoutPump where a callback
    // must stay undelivered.
    bool WaitDone(const std::shared_ptr<HttpRequest>& request) {
        return PumpUntil(client, [&] { return request->isDone(); });
    }

    LoopbackServer server;
    HttpClient client;  // declared after the server: it goes first, closing its connections
};

struct SuccessCase {
    const char* path;
    // A std::string with an explicit length can hold zero bytes; the /bytes case passes 5, because
    // a plain C string would end at its first zero.
    std::string body;
};

TEST_F(HttpClientTest, SuccessfulAnswersKeepTextBytesAndStatus) {
    const SuccessCase cases[] = {
        {"/text", "hello quorvanta"},
        {"/bytes", std::string("\x00\x01\xff\x00z", 5)},
        {"/redirect", "hello quorvanta"},  // the redirect is followed
        {"/agent", "Quorvanta/1.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto request = client.Get(server.Url(c.path));
        ASSERT_TRUE(WaitDone(request));
        EXPECT_EQ(request->outcome(), HttpOutcome::Success);
        EXPECT_FALSE(request->isNetworkError());
        EXPECT_FALSE(request->isHttpError());
        EXPECT_EQ(request->responseCode(), 200);
        EXPECT_EQ(request->error(), "");
        EXPECT_EQ(request->text(), c.body);
        // The raw bytes must match the text one for one, zero bytes included.
        EXPECT_EQ(request->bytes(), std::vector<std::uint8_t>(c.body.begin(), c.body.end()));
        // The request keeps the address that was asked for, also when a redirect led elsewhere.
        EXPECT_EQ(request->url, server.Url(c.path));
    }
}

TEST_F(HttpClientTest, ErrorStatusesAreHttpErrorsWithTheirBody) {
    for (int status : {404, 500}) {
        SCOPED_TRACE(status);
        auto request = client.Get(server.Url("/status/" + std::to_string(status)));
        ASSERT_TRUE(WaitDone(request));
        // The server did answer, so this is not a network error: the status code and the body stay
        // readable, and only the error text is made from the code.
        EXPECT_EQ(request->outcome(), HttpOutcome::HttpError);
        EXPECT_TRUE(request->isHttpError());
        EXPECT_FALSE(request->isNetworkError());
        EXPECT_EQ(request->responseCode(), status);
        EXPECT_EQ(request->text(), "status " + std::to_string(status));
        EXPECT_EQ(request->error(), "HTTP " + std::to_string(status));
    }
}

TEST_F(HttpClientTest, RefusedConnectionIsANetworkError) {
    RefusingPort refusing;
    auto request = client.Get(refusing.Url("/text"));
    ASSERT_TRUE(WaitDone(request));
    EXPECT_TRUE(request->isNetworkError());
    // Without an answer there is no status, which reads as 0.
    EXPECT_EQ(request->responseCode(), 0);
    EXPECT_FALSE(request->error().empty());
    EXPECT_TRUE(request->text().empty());
}

TEST_F(HttpClientTest, ServerThatNeverAnswersTimesOut) {
    // The short time-out ends the wait after 0.3 s, as /hang sends no answer by itself.
    auto request = client.Get(server.Url("/hang"), HttpOptions{.timeoutSeconds = 0.3});
    ASSERT_TRUE(WaitDone(request));
    EXPECT_TRUE(request->isNetworkError());
    EXPECT_NE(request->error().find("timed out"), std::string::npos) << request->error();
}

TEST_F(HttpClientTest, BodyPastTheLimitFailsAsNetworkError) {
    // With an announced length curl refuses early; a chunked body is cut off while it arrives.
    for (const char* path : {"/big", "/big-chunked"}) {
        SCOPED_TRACE(path);
        auto request = client.Get(server.Url(path), HttpOptions{.maxBodyBytes = 1000});
        ASSERT_TRUE(WaitDone(request));
        EXPECT_TRUE(request->isNetworkError());
        EXPECT_EQ(request->error(), "body too large");
        // What had already arrived is dropped, so a caller never sees part of a body.
        EXPECT_TRUE(request->bytes().empty());

        // The limit is inclusive: a body of 2000 bytes passes with a limit of 2000. It also shows
        // that the limit, and not the path, made the first request fail.
        auto withinLimit = client.Get(server.Url(path), HttpOptions{.maxBodyBytes = 2000});
        ASSERT_TRUE(WaitDone(withinLimit));
        EXPECT_TRUE(withinLimit->isSuccess()) << withinLimit->error();
        EXPECT_EQ(withinLimit->bytes().size(), 2000u);
    }
}

TEST_F(HttpClientTest, AbortEndsTheRequestAtOnceAndCallsBackOnce) {
    int calls = 0;
    std::string seenError;
    auto request = client.Get(server.Url("/hang"), {}, [&](HttpRequest& done) {
        ++calls;
        seenError = done.error();
    });
    // Makes sure the request has reached the server, so that Abort cuts off a running transfer.
    ASSERT_TRUE(WaitWithoutPump([&] { return server.hanging() == 1; }));
    request->Abort();
    // Read straight after Abort without a Pump: the request's state changes at once, only its
    // callback waits.
    EXPECT_TRUE(request->isDone());
    EXPECT_TRUE(request->isNetworkError());
    EXPECT_EQ(request->error(), "aborted");
    request->Abort();  // no second completion
    server.Release();  // the late answer must not overwrite the result
    ASSERT_TRUE(PumpUntil(client, [&] { return calls > 0; }));
    // Gives a second completion, from the repeated Abort or the late answer, twenty chances to
    // show up before the count is checked.
    for (int i = 0; i < 20; ++i) client.Pump();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seenError, "aborted");
    EXPECT_EQ(request->error(), "aborted");
}

TEST_F(HttpClientTest, CallbacksRunOnlyInsidePumpOnTheCallingThread) {
    std::atomic<int> calls{0};
    std::thread::id callbackThread;
    auto request = client.Get(server.Url("/text"), {}, [&](HttpRequest& done) {
        callbackThread = std::this_thread::get_id();
        EXPECT_EQ(done.text(), "hello quorvanta");
        calls.fetch_add(1);
    });
    // Waiting without a pump leaves the request finished and its callback queued, which is the
    // state the next check needs.
    ASSERT_TRUE(WaitWithoutPump([&] { return request->isDone(); }));
    EXPECT_EQ(calls.load(), 0);  // finished, but not delivered until the main loop pumps
    client.Pump();
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    // A delivered callback is gone from the queue, so pumping again must not repeat it.
    client.Pump();
    EXPECT_EQ(calls.load(), 1);
}

TEST_F(HttpClientTest, OfflineModeFailsEverythingWithoutTouchingTheNetwork) {
    // A static switch that is not tied to this client, so the test has to turn it off again before
    // its online part.
    Network::SetOffline(true);
    int callbacks = 0;
    auto request = client.Get(server.Url("/text"), {}, [&](HttpRequest& done) {
        EXPECT_TRUE(done.isNetworkError());
        ++callbacks;
    });
    EXPECT_TRUE(request->isDone());  // fails at once, no waiting for a time-out
    EXPECT_TRUE(request->isNetworkError());
    EXPECT_EQ(request->error(), "offline");

    std::atomic<bool> downloaded{false};
    // Starts as true, so that false can only come from the callback. It is stored before
    // `downloaded`, so the verdict is in once that flag reads true.
    std::atomic<bool> downloadOk{true};
    std::string destination = PathOf("file.bin");
    client.Download(server.Url("/file"), destination, [&](bool ok, std::string) {
        downloadOk = ok;
        downloaded = true;
    });
    // Waits for both callbacks: the one of the Get needs a pump, and the download reports through
    // its atomics.
    ASSERT_TRUE(PumpUntil(client, [&] { return callbacks == 1 && downloaded.load(); }));
    EXPECT_FALSE(downloadOk.load());
    EXPECT_TRUE(FolderContents().empty());
    EXPECT_EQ(server.hits(), 0);

    Reachability::SetOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
    // Offline mode outranks the override, which is kept and shows again once the mode is switched
    // off.
    EXPECT_EQ(Reachability::Current(), NetworkReachability::NotReachable);

    Network::SetOffline(false);
    EXPECT_EQ(Reachability::Current(), NetworkReachability::ReachableViaLocalAreaNetwork);
    auto online = client.Get(server.Url("/text"));
    ASSERT_TRUE(WaitDone(online));
    EXPECT_TRUE(online->isSuccess());
    // The one hit belongs to the online request; the offline ones never reached the server.
    EXPECT_EQ(server.hits(), 1);
}

TEST_F(HttpClientTest, HundredConcurrentRequestsAllCompleteAndNothingIsKept) {
    constexpr int kCount = 100;
    std::vector<std::shared_ptr<HttpRequest>> requests;
    // Weak pointers watch the requests without keeping them alive, for the check at the end.
    std::vector<std::weak_ptr<HttpRequest>> watchers;
    // Sized in full before the first request, because the callbacks write to their elements by
    // reference.
    std::vector<int> calls(kCount, 0);
    for (int i = 0; i < kCount; ++i) {
        // `i` is captured by value, since the loop has moved on when the callback runs; each
        // answer is matched to its own request.
        requests.push_back(
            client.Get(server.Url("/echo/" + std::to_string(i)), {}, [&calls, i](HttpRequest& done) {
                EXPECT_EQ(done.text(), "echo " + std::to_string(i));
                ++calls[i];
            }));
        watchers.push_back(requests.back());
    }
    ASSERT_TRUE(PumpUntil(
        client,
        [&] {
            for (int c : calls)
                if (c == 0) return false;
            return true;
        },
        std::chrono::seconds(20)));
    for (int i = 0; i < kCount; ++i) {
        EXPECT_TRUE(requests[i]->isSuccess()) << i << ": " << requests[i]->error();
        EXPECT_EQ(calls[i], 1) << i;
    }
    // The test lets go of its references. If the client still held a finished request, its watcher
    // would not have expired.
    requests.clear();
    for (const auto& watcher : watchers) EXPECT_TRUE(watcher.expired());
}

TEST_F(HttpClientTest, ShutdownAbortsWhatIsInFlightAndDropsQueuedCallbacks) {
    int callbacks = 0;
    std::vector<std::shared_ptr<HttpRequest>> hanging;
    for (int i = 0; i < 3; ++i) {
        hanging.push_back(client.Get(server.Url("/hang"), {}, [&](HttpRequest&) { ++callbacks; }));
    }
    auto finished = client.Get(server.Url("/text"), {}, [&](HttpRequest&) { ++callbacks; });
    // Shutdown should meet both kinds at once: three requests in flight and one that is finished
    // but whose callback is still queued.
    ASSERT_TRUE(WaitWithoutPump([&] { return finished->isDone() && server.hanging() == 3; }));
    std::weak_ptr<HttpRequest> watcher = hanging.front();

    client.Shutdown();
    EXPECT_TRUE(client.isShutDown());
    // Checked without waiting: the requests in flight are already ended as aborted when Shutdown
    // returns.
    for (const auto& request : hanging) {
        EXPECT_TRUE(request->isDone());
        EXPECT_TRUE(request->isNetworkError());
        EXPECT_EQ(request->error(), "aborted");
    }
    client.Pump();
    EXPECT_EQ(callbacks, 0);  // neither the aborted ones nor the finished, not yet delivered one

    // A client that was shut down still hands out a request object, already failed, so callers
    // need no null check. Its callback is dropped like the others.
    auto late = client.Get(server.Url("/text"), {}, [&](HttpRequest&) { ++callbacks; });
    EXPECT_TRUE(late->isDone());
    EXPECT_TRUE(late->isNetworkError());
    late->Abort();
    client.Pump();
    client.Shutdown();  // a second call is harmless
    EXPECT_EQ(callbacks, 0);

    // These were the last strong references; the shut-down client must not hold any of its own.
    hanging.clear();
    EXPECT_TRUE(watcher.expired());
}

TEST_F(HttpClientTest, DestroyingAClientEndsItsRequests) {
    for (int round = 0; round < 3; ++round) {
        std::shared_ptr<HttpRequest> hanging;
        {
            HttpClient shortLived;
            // The request is shared, so it outlives its client and can still be read after the
            // block.
            hanging = shortLived.Get(server.Url("/hang"));
            // Earlier rounds' requests stay counted by the server, as it was never told to release
            // them: round 0 waits for 1 and round 2 for 3.
            ASSERT_TRUE(WaitWithoutPump([&] { return server.hanging() == round + 1; }));
        }
        EXPECT_TRUE(hanging->isDone());
        EXPECT_EQ(hanging->error(), "aborted");
        hanging->Abort();  // the client is gone; nothing happens
    }
}

TEST(HttpClientDefault, ProcessWideClientServesAndShutsDown) {
    LoopbackServer server;
    HttpClient& client = HttpClient::Default();
    // This test shuts the shared client down for good, so running it again in the same process can
    // only skip.
    if (client.isShutDown()) GTEST_SKIP() << "the process-wide client was shut down earlier in this process";
    EXPECT_EQ(&client, &HttpClient::Default());
    bool called = false;
    // `called` takes the success flag, so a failed request leaves it false and fails the wait
    // below.
    auto request = client.Get(server.Url("/text"), {}, [&](HttpRequest& done) { called = done.isSuccess(); });
    ASSERT_TRUE(PumpUntil(client, [&] { return called; }));
    // The client outlives this test but the server and `called` do not, so its work has to end
    // here.
    client.Shutdown();
    EXPECT_TRUE(client.Get(server.Url("/text"))->isNetworkError());
}

}  // namespace
}  // namespace qv::test
