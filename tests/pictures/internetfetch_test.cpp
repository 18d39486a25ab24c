/*
 * Drives InternetFetch against the shared loopback HttpServer and checks that each fetch either
 * saves the exact payload to a file or fails with a message naming the answer or limit that
 * stopped it. For each case the server is cleared, the setup lambda registers answers and
 * redirects, limits are set, and the server's certificate is trusted when asked. The fetch then
 * starts into a temporary folder and the test waits for its single finished signal. A second test
 * shows the saved file is removed along with the fetch object, and a third checks which typed
 * addresses count as web addresses and what picture name each gives.
 */
#include "pictures/model/internetfetch.h"
#include "support/httpserver.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using pictures::InternetFetch;
using testsupport::HttpAnswer;
using testsupport::HttpServer;

namespace {

// Builds a 200 answer that sends `bytes` as an opaque octet stream; status and reason keep
// HttpAnswer's defaults.
HttpAnswer body(const QByteArray& bytes)
{
    HttpAnswer a;
    a.headers = {{"Content-Type", "application/octet-stream"}};
    a.body = bytes;
    return a;
}

// Error answers still carry an HTML body, so a fetch has to reject them by their status, not
// because the body is empty.
HttpAnswer status(int code, const QByteArray& reason)
{
    HttpAnswer a;
    a.status = code;
    a.reason = reason;
    a.body = "<html>error page</html>";
    return a;
}

// 14 bytes repeated 40 times gives 560 bytes, well under the default 10000-byte limit, so only a
// case's own limit can refuse it.
const QByteArray kPayload = QByteArray("picture bytes ").repeated(40); // 560 bytes

// One table row; `name` goes to SCOPED_TRACE so a failed assertion shows which row produced it.
struct Case
{
    const char* name;
    // Sets up the server's answers and returns the address to fetch.
    std::function<QString(HttpServer&)> setup;
    InternetFetch::Limits limits;
    // When true, the server's certificate is passed to setExtraAuthorities before the fetch
    // starts.
    bool trustServer = false;
    const char* message = nullptr; // nullptr: the fetch succeeds with kPayload
};

// Arguments run in Limits order: idle ms, total ms, max bytes, redirects; the defaults are loose
// enough that each failing row trips only the limit it narrows.
InternetFetch::Limits limits(int idleMs = 5000, int totalMs = 10000, qint64 maxBytes = 10000, int redirects = 5)
{
    return {idleMs, totalMs, maxBytes, redirects};
}

} // namespace

TEST(InternetFetch, FetchesWithinItsLimitsAndSaysWhatWentWrong)
{
    const Case cases[] = {
        {"plain answer",
         [](HttpServer& s) {
             s.answer("a.png", body(kPayload));
             return s.url("a.png");
         },
         limits()},
        {"two redirects",
         [](HttpServer& s) {
             s.redirect("r1", s.url("r2"));
             // This row passes only if the address with the `?size=2` query is served by the
             // "a.png" answer.
             s.redirect("r2", s.url("a.png?size=2"));
             s.answer("a.png", body(kPayload));
             return s.url("r1");
         },
         limits()},
        {"body exactly at the size limit",
         [](HttpServer& s) {
             s.answer("a.png", body(kPayload));
             return s.url("a.png");
         },
         limits(5000, 10000, kPayload.size())},
        {"not found",
         [](HttpServer& s) {
             s.answer("gone.png", status(404, "Not Found"));
             return s.url("gone.png");
         },
         limits(), false, "answered \"404 Not Found\""},
        {"server error",
         [](HttpServer& s) {
             s.answer("err.png", status(500, "Internal Server Error"));
             return s.url("err.png");
         },
         limits(), false, "answered \"500 Internal Server Error\""},
        {"silent server: the inactivity limit",
         [](HttpServer& s) {
             HttpAnswer a;
             // The server accepts the request but never replies; with idle 300 ms the message
             // reads 0.3 seconds.
             a.silent = true;
             s.answer("never.png", a);
             return s.url("never.png");
         },
         limits(300), false, "did not answer within 0.3 seconds"},
        {"slow drip: the overall limit",
         [](HttpServer& s) {
             HttpAnswer a = body(kPayload);
             // 10 bytes every 100 ms needs about 56 steps (about 5.6 s) for 560 bytes; each gap
             // stays under the 2000 ms idle limit, so only the 700 ms total limit can end it.
             a.dripBytes = 10;
             a.dripMs = 100;
             s.answer("drip.png", a);
             return s.url("drip.png");
         },
         limits(2000, 700), false, "did not arrive within 0.7 seconds"},
        {"huge announced length",
         [](HttpServer& s) {
             HttpAnswer a = body(kPayload);
             // 50 × 1024³ bytes at 1024 × 1024 bytes per MB gives 51200 MB, so the refusal must
             // come from the announced length, before the 560 real bytes could matter.
             a.announcedLength = qint64(50) * 1024 * 1024 * 1024;
             s.answer("huge.png", a);
             return s.url("huge.png");
         },
         limits(), false, "is 51200 MB, more than the"},
        {"too large without an announced length",
         [](HttpServer& s) {
             HttpAnswer a = body(kPayload);
             // With no length announced, as the row's name says, the 560 bytes must be counted as
             // they arrive against the 100-byte limit.
             a.announcedLength = -2;
             s.answer("big.png", a);
             return s.url("big.png");
         },
         limits(5000, 10000, 100), false, "is larger than the"},
        {"redirect loop",
         [](HttpServer& s) {
             // The address redirects to itself; with the redirect limit at 3 the message names
             // that count.
             s.redirect("loop", s.url("loop"));
             return s.url("loop");
         },
         limits(5000, 10000, 10000, 3), false, "more than 3 times"},
        {"redirect to another scheme",
         [](HttpServer& s) {
             // The fetch refuses to follow a redirect to a scheme other than http or https.
             s.redirect("ftp", "ftp://127.0.0.1/a.png");
             return s.url("ftp");
         },
         limits(), false, "not a web address"},
        {"connection refused", [](HttpServer&) { return HttpServer::deadUrl("a.png"); }, limits(), false,
         "refused the connection"},
        {"self-signed certificate",
         [](HttpServer& s) {
             s.answer("a.png", body(kPayload));
             // Without trusting the server's certificate, the TLS address must fail and leave no
             // file.
             return s.secureUrl("a.png");
         },
         limits(), false, "cannot be trusted, so nothing was fetched"},
        {"certificate of a trusted authority",
         [](HttpServer& s) {
             s.answer("a.png", body(kPayload));
             return s.secureUrl("a.png");
         },
         limits(), true},
        {"secure to insecure redirect",
         [](HttpServer& s) {
             s.redirect("down", s.url("a.png"));
             s.answer("a.png", body(kPayload));
             // The certificate is trusted here, so only the https-to-http hop can cause the
             // refusal.
             return s.secureUrl("down");
         },
         limits(), true, "from a secure address to the insecure"},
    };
    // One server instance serves every row; clear() drops answers left over from the previous row.
    HttpServer& server = HttpServer::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.clear();
        // Each row saves into its own temporary folder, which is removed at the end of the
        // iteration.
        QTemporaryDir folder;
        const QString address = c.setup(server);
        // An empty address means setup found no TLS server; the row stops here instead of
        // fetching.
        ASSERT_FALSE(address.isEmpty()) << "no TLS server (openssl command missing?)";
        InternetFetch fetch;
        fetch.setLimits(c.limits);
        if (c.trustServer)
            fetch.setExtraAuthorities({server.certificate()});
        // The spy is attached before start so that no emission of finished can be missed.
        QSignalSpy done(&fetch, &InternetFetch::finished);
        QString problem;
        // start returns false and fills `problem` only when it refuses to begin; every row here,
        // including the failing ones, must begin.
        ASSERT_TRUE(fetch.start(address, folder.path(), &problem)) << problem.toStdString();
        ASSERT_TRUE(done.wait(15000));
        // finished carries a single argument: a Result wrapped in a QVariant.
        const auto result = done.first().first().value<InternetFetch::Result>();
        if (!c.message) {
            ASSERT_TRUE(result.ok) << result.message.toStdString();
            QFile file(result.file);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), kPayload);
        } else {
            EXPECT_FALSE(result.ok);
            EXPECT_TRUE(result.file.isEmpty());
            EXPECT_TRUE(result.message.contains(c.message)) << result.message.toStdString();
        }
        // Exactly one finished per fetch, and the fetch no longer runs once it has been emitted.
        EXPECT_EQ(done.size(), 1);
        EXPECT_FALSE(fetch.running());
        // The download goes once the fetch does.
        fetch.cancel();
    }
}

TEST(InternetFetch, TheDownloadLeavesWithTheFetch)
{
    HttpServer& server = HttpServer::instance();
    server.clear();
    server.answer("a.png", body(kPayload));
    QTemporaryDir folder;
    {
        InternetFetch fetch;
        QSignalSpy done(&fetch, &InternetFetch::finished);
        ASSERT_TRUE(fetch.start(server.url("a.png"), folder.path()));
        ASSERT_TRUE(done.wait(15000));
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1);
    }
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

TEST(InternetFetch, OnlyWebAddressesAreFetched)
{
    struct Row
    {
        const char* address;
        bool fetchable;
        const char* name;
    };
    // Surrounding spaces are trimmed, percent escapes decoded, a bare www address accepted and
    // scheme case ignored; an address without a path is named "picture". Other schemes, local
    // paths, script addresses and the empty string are refused.
    const Row rows[] = {
        {"http://example.test/pics/pic.jpg?s=2", true, "pic.jpg"},
        {"  https://example.test/a%20b.png  ", true, "a b.png"},
        {"www.example.test/pic.gif", true, "pic.gif"},
        {"http://example.test", true, "picture"},
        {"HTTP://EXAMPLE.TEST/X.PNG", true, "X.PNG"},
        {"ftp://example.test/pic.jpg", false, nullptr},
        {"file:///etc/passwd", false, nullptr},
        {"/home/someone/pic.jpg", false, nullptr},
        {"javascript:alert(1)", false, nullptr},
        {"", false, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.address);
        QString problem;
        // A refused address comes back as an invalid QUrl, with the reason written to `problem`.
        const QUrl url = InternetFetch::fetchableUrl(r.address, &problem);
        EXPECT_EQ(url.isValid(), r.fetchable);
        if (r.fetchable) {
            EXPECT_EQ(InternetFetch::pictureName(url), r.name);
        } else {
            EXPECT_TRUE(problem.contains("http:// or https://")) << problem.toStdString();
            InternetFetch fetch;
            QSignalSpy done(&fetch, &InternetFetch::finished);
            // start applies the same check itself, so it returns false and the fetch never runs.
            EXPECT_FALSE(fetch.start(r.address, QDir::tempPath()));
            EXPECT_FALSE(fetch.running());
        }
    }
}
