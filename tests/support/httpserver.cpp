/*
 * Serves scripted HTTP answers on loopback for tests. A plain listener is made in the constructor,
 * and a TLS listener is made lazily by startTls; both hand each accepted socket to serve. serve
 * buffers bytes until a blank line ends the request header, takes the path from the request line
 * without its leading slash, and passes it to respond. respond counts the hit and writes the
 * answer registered for that path, or a 404. Both listeners share the answers and hit counts until
 * clear().
 */
#include "support/httpserver.h"

#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <stdexcept>

namespace testsupport {

// The object belongs to the thread of the first caller, so that thread's event loop must run for
// requests to be answered.
HttpServer& HttpServer::instance()
{
    // Never destroyed: sockets may still be closing when the test program ends.
    static HttpServer* server = new HttpServer;
    return *server;
}

HttpServer::HttpServer()
    : m_plain(new QTcpServer(this))
{
    // Listening without a port lets the system choose a free one, which url() reads back; the
    // exception propagates out of instance().
    if (!m_plain->listen(QHostAddress::LocalHost))
        throw std::runtime_error("the loopback web server cannot listen");
    connect(m_plain, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several queued connections, so the loop drains them all.
        while (QTcpSocket* s = m_plain->nextPendingConnection())
            serve(s);
    });
}

HttpServer::~HttpServer() = default;

void HttpServer::clear()
{
    // Listeners and open sockets are untouched; a drip in progress keeps its own copy of the body.
    m_answers.clear();
    m_hits.clear();
}

void HttpServer::answer(const QString& path, HttpAnswer answer)
{
    // A second answer for the same path replaces the first.
    m_answers.insert(path, std::move(answer));
}

void HttpServer::redirect(const QString& path, const QString& target)
{
    HttpAnswer a;
    a.status = 302;
    a.reason = "Found";
    a.headers = {{"Location", target.toUtf8()}};
    answer(path, a);
}

QString HttpServer::url(const QString& path) const
{
    return QString("http://127.0.0.1:%1/%2").arg(m_plain->serverPort()).arg(path);
}

QString HttpServer::secureUrl(const QString& path)
{
    // Empty when TLS cannot start, for example when openssl is missing or fails.
    if (!startTls())
        return {};
    return QString("https://127.0.0.1:%1/%2").arg(m_tls->serverPort()).arg(path);
}

QString HttpServer::deadUrl(const QString& path)
{
    // Binds a free port, reads it and releases it, so right afterwards nothing listens there.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QString("http://127.0.0.1:%1/%2").arg(port).arg(path);
}

QSslCertificate HttpServer::certificate()
{
    // A null certificate comes back when startTls fails.
    startTls();
    return m_certificate;
}

bool HttpServer::startTls()
{
    if (m_tls)
        return true;
    m_certFolder = std::make_unique<QTemporaryDir>();
    const QString key = m_certFolder->filePath("key.pem");
    const QString cert = m_certFolder->filePath("cert.pem");
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                              "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                              "subjectAltName=IP:127.0.0.1"});
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
        return false;
    QFile certFile(cert);
    QFile keyFile(key);
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        return false;
    m_certificate = QSslCertificate(certFile.readAll(), QSsl::Pem);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(m_certificate);
    // QSsl::Ec must agree with the "-newkey ec" given to openssl.
    tls.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Ec, QSsl::Pem));
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_tls = new QSslServer(this);
    m_tls->setSslConfiguration(tls);
    if (!m_tls->listen(QHostAddress::LocalHost))
        return false;
    // A QSslServer queues a socket only after its handshake, so serve always reads decrypted
    // requests.
    connect(m_tls, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* s = m_tls->nextPendingConnection())
            serve(s);
    });
    return true;
}

void HttpServer::serve(QTcpSocket* socket)
{
    // The drip timer is a child of the socket, so it goes with it.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    auto request = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, request] {
        request->append(socket->readAll());
        // Only the header matters; a request body is never read.
        const qsizetype end = request->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        // "GET /a?b=1 HTTP/1.1" splits to "/a?b=1", whose URL path "/a" becomes "a", so queries
        // are ignored; a line with fewer than two words gives an empty path.
        const QList<QByteArray> line = request->left(request->indexOf("\r\n")).split(' ');
        request->clear();
        const QString path = line.size() >= 2 ? QUrl(QString::fromUtf8(line[1])).path().mid(1) : QString();
        respond(socket, path);
    });
}

void HttpServer::respond(QTcpSocket* socket, const QString& path)
{
    // Counted before the silent check, so silent answers are counted too.
    ++m_hits[path];
    HttpAnswer a = m_answers.value(path, HttpAnswer{404, "Not Found", {}, "no such page", -1, 0, 0, false});
    if (a.silent)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + " " + a.reason + "\r\n";
    for (const auto& [name, value] : a.headers)
        head += name + ": " + value + "\r\n";
    // Body of 10 bytes: -1 sends "Content-Length: 10", 100 sends 100 but only 10 arrive, -2 sends
    // no length.
    if (a.announcedLength != -2)
        head += "Content-Length: " + QByteArray::number(a.announcedLength == -1 ? a.body.size() : a.announcedLength) +
                "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    if (a.dripBytes <= 0) {
        socket->write(a.body);
        socket->disconnectFromHost();
        return;
    }
    auto* timer = new QTimer(socket);
    auto sent = std::make_shared<qsizetype>(0);
    QPointer<QTcpSocket> guard(socket);
    connect(timer, &QTimer::timeout, socket, [guard, timer, sent, body = a.body, step = a.dripBytes] {
        if (!guard)
            return;
        // Body of 10, step 4: pieces of 4, 4 and 2; sent reaches 12 and the socket closes. An
        // empty body closes after one tick.
        guard->write(body.mid(*sent, step));
        *sent += step;
        if (*sent >= body.size()) {
            timer->stop();
            guard->disconnectFromHost();
        }
    });
    // The first piece waits one interval; a zero interval fires on each event-loop pass.
    timer->start(a.dripMs);
}

} // namespace testsupport
