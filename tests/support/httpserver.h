#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <memory>
#include <utility>

class QSslServer;
class QTcpServer;
class QTcpSocket;
class QTemporaryDir;

namespace testsupport {

// What the server answers for one path.
struct HttpAnswer
{
    int status = 200;
    QByteArray reason = "OK";
    QList<std::pair<QByteArray, QByteArray>> headers; // besides Content-Length and Connection
    QByteArray body;
    // The Content-Length sent: -1 the body's size, -2 none at all (the end of the connection
    // ends the body), anything else is sent as it is (a server that claims more than it sends).
    qint64 announcedLength = -1;
    // Above 0: the body goes out this many bytes at a time, one piece every `dripMs`.
    int dripBytes = 0;
    int dripMs = 0;
    // Accepts the connection and never says anything.
    bool silent = false;
};

// A web server on loopback, plain and TLS (a self-signed certificate for 127.0.0.1, made with
// the openssl command on first use of https). One per test executable: instance() makes it,
// each test sets the answers it needs. It runs on the test's thread, so it answers while the
// test waits in an event loop.
class HttpServer : public QObject
{
    Q_OBJECT
public:
    static HttpServer& instance();

    // Forgets every answer; unknown paths get "404 Not Found".
    void clear();
    void answer(const QString& path, HttpAnswer answer);
    // A "302 Found" from `path` to `target` (a full address).
    void redirect(const QString& path, const QString& target);

    // http://127.0.0.1:port/path, or https:// on the TLS port.
    QString url(const QString& path) const;
    QString secureUrl(const QString& path);
    // An address on loopback where nothing listens (connection refused).
    static QString deadUrl(const QString& path);
    // The TLS server's certificate (made on first use).
    QSslCertificate certificate();

    // How many requests asked for `path` since clear().
    int hits(const QString& path) const { return m_hits.value(path); }

private:
    HttpServer();
    ~HttpServer() override;
    void serve(QTcpSocket* socket);
    void respond(QTcpSocket* socket, const QString& path);
    bool startTls();

    QTcpServer* m_plain = nullptr;
    QSslServer* m_tls = nullptr;
    std::unique_ptr<QTemporaryDir> m_certFolder;
    QSslCertificate m_certificate;
    QHash<QString, HttpAnswer> m_answers;
    QHash<QString, int> m_hits;
};

} // namespace testsupport
