#include "support/loopback_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "support/raw_client.h"
#include "support/test_certificate.h"

namespace fw::test {
namespace {

constexpr std::chrono::seconds kWait(10);

TEST(LoopbackServerTest, RecordsTheExactBytesOfARequest) {
    LoopbackServer site([](const RecordedRequest& request, Responder& reply) {
        reply.Send(201, "Created", {{"X-Seen", request.Header("x-first")}}, "body was " + request.body);
    });
    const std::string sent =
        "POST /form?a=1 HTTP/1.1\r\nHost: h\r\nX-First:  one \r\nx-first: two\r\nContent-Length: "
        "5\r\n\r\nhello";

    const std::string answer = RawExchange(site.port(), sent);

    EXPECT_EQ(answer,
              "HTTP/1.1 201 Created\r\nX-Seen: one\r\nContent-Length: 14\r\nConnection: close\r\n\r\nbody "
              "was hello");
    ASSERT_TRUE(site.WaitForRequests(1, kWait));
    const RecordedRequest request = site.Requests().at(0);
    EXPECT_EQ(request.raw, sent);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/form?a=1");
    EXPECT_EQ(request.version, "HTTP/1.1");
    const HeaderList expected = {
        {"Host", "h"}, {"X-First", "one"}, {"x-first", "two"}, {"Content-Length", "5"}};
    EXPECT_EQ(request.headers, expected);
    EXPECT_EQ(request.HeaderCount("X-FIRST"), 2u);
    EXPECT_FALSE(request.HasHeader("Cookie"));
    EXPECT_EQ(request.connection, 1);
}

TEST(LoopbackServerTest, ReadsChunkedBodiesAndAbsoluteTargets) {
    LoopbackServer proxy([](const RecordedRequest&, Responder& reply) { reply.Send(200, "OK", {}, ""); });
    const std::string sent =
        "PUT http://elsewhere.test/x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
        "5\r\nhello\r\n7;ext=1\r\n, world\r\n0\r\nX-Trailer: t\r\n\r\n";

    EXPECT_EQ(RawExchange(proxy.port(), sent).substr(0, 17), "HTTP/1.1 200 OK\r\n");
    ASSERT_TRUE(proxy.WaitForRequests(1, kWait));
    const RecordedRequest request = proxy.Requests().at(0);
    EXPECT_EQ(request.target, "http://elsewhere.test/x");
    EXPECT_EQ(request.body, "hello, world");
    EXPECT_EQ(request.raw, sent);
}

TEST(LoopbackServerTest, KeepsConnectionsAliveOnlyWhenAsked) {
    const auto handler = [](const RecordedRequest& request, Responder& reply) {
        reply.Send(200, "OK", {}, request.target);
    };
    const std::string twoRequests = "GET /a HTTP/1.1\r\nHost: h\r\n\r\nGET /b HTTP/1.1\r\nHost: h\r\n\r\n";

    LoopbackServerOptions options;
    options.keepAlive = true;
    LoopbackServer keeping(handler, options);
    EXPECT_EQ(RawExchange(keeping.port(), twoRequests),
              "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n/aHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n/b");
    ASSERT_TRUE(keeping.WaitForRequests(2, kWait));
    EXPECT_EQ(keeping.Requests()[1].connection, 1);

    LoopbackServer closing(handler);
    EXPECT_EQ(RawExchange(closing.port(), twoRequests),
              "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\n/a");
    EXPECT_EQ(closing.Requests().size(), 1u);
}

TEST(LoopbackServerTest, ABodyWithoutLengthEndsWithTheConnection) {
    LoopbackServer site([](const RecordedRequest&, Responder& reply) {
        reply.Send(200, "OK", {{"Connection", "close"}}, "till the end", false);
    });
    EXPECT_EQ(RawExchange(site.port(), "GET / HTTP/1.0\r\n\r\n"),
              "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\ntill the end");
}

int ConnectAndSend(int port, const std::string& bytes) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    return fd;
}

TEST(LoopbackServerTest, StopEndsStallingAndStreamingHandlers) {
    std::atomic<int> finished{0};
    std::atomic<std::size_t> streamed{0};
    auto site = std::make_unique<LoopbackServer>([&](const RecordedRequest& request, Responder& reply) {
        if (request.target == "/stall") {
            reply.Stall();
        } else if (reply.SendRaw("HTTP/1.1 200 OK\r\n\r\n")) {
            streamed = reply.Stream(std::string(1024, 'x'));
        }
        EXPECT_TRUE(reply.ServerStopping());
        ++finished;
    });
    const int stalled = ConnectAndSend(site->port(), "GET /stall HTTP/1.1\r\n\r\n");
    const int flooded = ConnectAndSend(site->port(), "GET /stream HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(site->WaitForRequests(2, kWait));
    // Read until the stream has begun, then no more: the streaming handler soon blocks on a full
    // connection, and the stalling one waits for a client that says nothing.
    std::string begun;
    char buffer[256];
    while (begun.find('x') == std::string::npos) {
        const ssize_t got = recv(flooded, buffer, sizeof buffer, 0);
        ASSERT_GT(got, 0);
        begun.append(buffer, static_cast<std::size_t>(got));
    }

    site->Stop();

    EXPECT_EQ(finished, 2);
    EXPECT_GT(streamed.load(), 0u);
    close(stalled);
    close(flooded);
    site.reset();
}

TEST(LoopbackServerTest, WaitingForRequestsThatNeverComeGivesUp) {
    LoopbackServer site([](const RecordedRequest&, Responder& reply) { reply.Send(200, "OK"); });
    EXPECT_FALSE(site.WaitForRequests(1, std::chrono::milliseconds(20)));
    EXPECT_EQ(site.BaseUrl(), "http://127.0.0.1:" + std::to_string(site.port()));
}

TEST(TestCertificateTest, MakesCertificatesWithTheAskedValidity) {
    const TestCertificate valid = MakeCertificate({});
    const TestCertificate expired = MakeCertificate(ExpiredCertificateOptions("old.test"));

    EXPECT_LT(X509_cmp_current_time(X509_get0_notBefore(valid.certificate.get())), 0);
    EXPECT_GT(X509_cmp_current_time(X509_get0_notAfter(valid.certificate.get())), 0);
    EXPECT_LT(X509_cmp_current_time(X509_get0_notAfter(expired.certificate.get())), 0);
    EXPECT_EQ(X509_check_private_key(expired.certificate.get(), expired.key.get()), 1);
    EXPECT_EQ(valid.CertificatePem().rfind("-----BEGIN CERTIFICATE-----\n", 0), 0u);
    EXPECT_EQ(valid.KeyPem().rfind("-----BEGIN PRIVATE KEY-----\n", 0), 0u);

    char name[64] = {};
    X509_NAME_get_text_by_NID(X509_get_subject_name(expired.certificate.get()), NID_commonName, name,
                              sizeof name);
    EXPECT_STREQ(name, "old.test");
}

}  // namespace
}  // namespace fw::test
