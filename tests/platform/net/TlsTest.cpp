/*
 * Checks that the client refuses an HTTPS server whose certificate it has no reason to trust. The
 * server builds its key and certificate in memory and counts the requests that reach its handler.
 * The test therefore looks at both ends: the client must report a certificate error, and the
 * server must not have answered.
 */
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/net/LoopbackServer.h"  // httplib with its OpenSSL switch
#include "platform/net/NetTestSupport.h"

namespace qv::test {
namespace {

// An HTTPS server on loopback with a freshly made self-signed certificate, which no trust store knows.
class SelfSignedServer {
public:
    SelfSignedServer() : key_(EVP_EC_gen("P-256")), certificate_(X509_new()) {
        ASN1_INTEGER_set(X509_get_serialNumber(certificate_), 1);
        // Valid from now for 3600 seconds, so the dates give the client no ground for refusal.
        X509_gmtime_adj(X509_getm_notBefore(certificate_), 0);
        X509_gmtime_adj(X509_getm_notAfter(certificate_), 3600);
        X509_set_pubkey(certificate_, key_);
        // This pointer belongs to the certificate: adding an entry edits the subject in place, and
        // the name must not be freed separately.
        X509_NAME* name = X509_get_subject_name(certificate_);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer equal to subject, signed with the certificate's own key, is what makes it
        // self-signed. Signing comes last because the signature covers the fields set above.
        X509_set_issuer_name(certificate_, name);
        X509_sign(certificate_, key_, EVP_sha256());

        server_ = std::make_unique<httplib::SSLServer>(certificate_, key_);
        server_->Get("/text", [this](const httplib::Request&, httplib::Response& res) {
            answered_.fetch_add(1);
            res.set_content("secret", "text/plain");
        });
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!server_->is_running() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~SelfSignedServer() {
        // The listening thread has to end before the key and certificate it serves with are freed.
        server_->stop();
        thread_.join();
        X509_free(certificate_);
        EVP_PKEY_free(key_);
    }
    std::string Url(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(port_) + path;
    }
    int answered() const { return answered_.load(); }
    bool valid() const { return server_->is_valid() && port_ > 0; }

private:
    EVP_PKEY* key_;
    X509* certificate_;
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<int> answered_{0};
};

TEST(HttpClientTls, UntrustedCertificateIsRefused) {
    SelfSignedServer server;
    // Without a working server the request would fail for a different reason.
    ASSERT_TRUE(server.valid());
    HttpClient client;
    auto request = client.Get(server.Url("/text"));
    ASSERT_TRUE(PumpUntil(client, [&] { return request->isDone(); }));
    EXPECT_TRUE(request->isNetworkError());
    // Tells a refused certificate apart from other network errors, such as a failed connection.
    EXPECT_NE(request->error().find("certificate"), std::string::npos) << request->error();
    EXPECT_TRUE(request->text().empty());
    // The handshake failed before any request was sent, so the handler did not run.
    EXPECT_EQ(server.answered(), 0);
}

}  // namespace
}  // namespace qv::test
