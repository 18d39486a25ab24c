/*
 * Downloads one file from an http or https address into a temporary file, within limits on total
 * time, inactivity, size and redirects, and emits finished with a Result. start checks the
 * address, opens the file and sends the request. The reply's signals then feed onMetaData,
 * onReadyRead and onRedirected, and onFinished builds the Result. A limit found here goes through
 * stopWith, which records a Stop reason and message and aborts the reply from the event loop.
 * m_reply is the current reply, and every handler acts only for it, so a cancelled or replaced
 * reply's signals are ignored.
 */
#include "pictures/model/internetfetch.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QSslError>
#include <QTemporaryFile>

namespace pictures {

namespace {

// "20 seconds", "1.5 seconds", "1 second".
QString duration(int ms)
{
    // Example: 20000 gives "20 seconds", 1000 gives "1 second" and 1500 gives "1.5 seconds".
    if (ms % 1000 == 0)
        return ms == 1000 ? QString("1 second") : QString("%1 seconds").arg(ms / 1000);
    return QString("%1 seconds").arg(double(ms) / 1000.0, 0, 'f', 1);
}

QString megabytes(qint64 bytes)
{
    // Example: 52428800 bytes gives "50 MB" (10 MB and over are whole numbers), and 1572864 bytes
    // gives "1.5 MB".
    const double mb = double(bytes) / (1024.0 * 1024.0);
    return mb >= 10 ? QString("%1 MB").arg(qRound64(mb)) : QString("%1 MB").arg(mb, 0, 'f', 1);
}

bool isWebScheme(const QString& scheme)
{
    // Case-sensitive; both callers lower-case the scheme before asking.
    return scheme == "http" || scheme == "https";
}

} // namespace

InternetFetch::InternetFetch(QObject* parent)
    : QObject(parent)
    , m_net(new QNetworkAccessManager(this))
{
    // Single shot, so it fires at most once per start; start starts it, and cancel and onFinished
    // stop it.
    m_overall.setSingleShot(true);
    connect(&m_overall, &QTimer::timeout, this, [this] {
        // Through stopWith, so the timeout does nothing when no reply is running or another reason
        // came first.
        stopWith(
            Stop::Overall,
            QString("The file did not arrive within %1, so the fetch was given up.").arg(duration(m_limits.totalMs)));
    });
}

InternetFetch::~InternetFetch()
{
    // Stops the timer and drops a running reply without emitting finished.
    cancel();
}

QUrl InternetFetch::fetchableUrl(const QString& address, QString* problem)
{
    const QString text = address.trimmed();
    // fromUserInput gives a bare host name an http scheme. A local path or any other scheme fails
    // the check below.
    const QUrl url = QUrl::fromUserInput(text);
    if (url.isValid() && isWebScheme(url.scheme().toLower()) && !url.host().isEmpty())
        return url;
    if (problem)
        *problem = QString("Only internet addresses beginning with http:// or https:// can be fetched; \"%1\" is "
                           "not one.")
                       .arg(text);
    return {};
}

QString InternetFetch::pictureName(const QUrl& url)
{
    // The last path segment, decoded, with control characters and backslashes turned into
    // underscores. An address ending in a slash has no file name and gives "picture".
    QString name = url.fileName(QUrl::FullyDecoded);
    for (QChar& c : name)
        if (c.category() == QChar::Other_Control || c == '\\')
            c = '_';
    return name.trimmed().isEmpty() ? QString("picture") : name;
}

bool InternetFetch::start(const QString& address, const QString& folder, QString* problem)
{
    // The earlier fetch, if any, is dropped without a finished signal, so only one reply is
    // current.
    cancel();
    const QUrl url = fetchableUrl(address, problem);
    if (!url.isValid())
        return false;
    // The XXXXXX becomes a unique suffix, and an empty folder means the system temp folder. m_file
    // is replaced only after the new file opened.
    auto file = std::make_unique<QTemporaryFile>(
        QDir(folder.isEmpty() ? QDir::tempPath() : folder).filePath("download-XXXXXX"));
    if (!file->open()) {
        if (problem)
            *problem = "The temporary file for the download could not be made: " + file->errorString();
        return false;
    }
    m_file = std::move(file);
    m_url = url;
    // m_at follows redirects and is the base for resolving a Location header in describeFailure.
    // m_url stays the address asked for and is the one named in messages.
    m_at = url;
    m_received = 0;
    m_stop = Stop::None;
    m_stopMessage.clear();
    m_sslProblems.clear();

    QNetworkRequest request(url);
    // After idleMs without data the reply ends with OperationCanceledError, which describeFailure
    // reports as the inactivity limit.
    request.setTransferTimeout(m_limits.idleMs);
    // Redirects are followed by the network code up to maxRedirects, but not from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(m_limits.maxRedirects);
    // The extra certificate authorities are added to the default set, not put in its place.
    if (!m_authorities.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(m_authorities);
        request.setSslConfiguration(tls);
    }
    QNetworkReply* reply = m_net->get(request);
    m_reply = reply;
    // Each lambda captures its own reply and forwards only while that reply is still m_reply.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        if (reply == m_reply)
            onMetaData();
    });
    connect(reply, &QIODevice::readyRead, this, [this, reply] {
        if (reply == m_reply)
            onReadyRead();
    });
    connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl& target) {
        if (reply == m_reply)
            onRedirected(target);
    });
    connect(reply, &QNetworkReply::sslErrors, this, [this, reply](const QList<QSslError>& errors) {
        // Recorded for the message only: the handshake fails because nothing is ignored.
        if (reply == m_reply)
            for (const QSslError& e : errors)
                m_sslProblems << e.errorString();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        if (reply == m_reply)
            onFinished();
    });
    // Started after the request is sent; its timeout goes through stopWith.
    m_overall.start(m_limits.totalMs);
    return true;
}

void InternetFetch::cancel()
{
    m_overall.stop();
    if (QNetworkReply* reply = m_reply) {
        // m_reply is cleared before abort. The finished signal that abort may emit then fails the
        // reply == m_reply check, and a cancelled fetch reports nothing.
        m_reply = nullptr;
        reply->abort();
        reply->deleteLater();
    }
}

void InternetFetch::onMetaData()
{
    // Only a success status is checked, since the length of a redirect or error body says nothing
    // about the file.
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status >= 300)
        return;
    bool known = false;
    const qint64 announced = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    // An announced length over maxBytes stops the fetch before the body is read. Without the
    // header, the count in onReadyRead keeps the limit.
    if (known && announced > m_limits.maxBytes)
        stopWith(Stop::TooLarge, QString("The file at %1 is %2, more than the %3 a file from the internet may have.")
                                     .arg(m_url.toDisplayString(), megabytes(announced), megabytes(m_limits.maxBytes)));
}

void InternetFetch::onReadyRead()
{
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The body of a redirect is left to the network code, which follows it (reading it breaks
    // the redirect).
    if (status >= 300 && status < 400)
        return;
    // The chunk is read even when it is not kept, which empties the reply's buffer.
    const QByteArray chunk = m_reply->readAll();
    // An error page is not the file asked for; nothing more is kept once the fetch is stopping.
    if (status < 200 || status >= 300 || m_stop != Stop::None)
        return;
    m_received += chunk.size();
    // Example: with a 20 MB limit, a chunk that takes m_received past 20 MB stops the fetch, and
    // that chunk is not written.
    if (m_received > m_limits.maxBytes) {
        stopWith(Stop::TooLarge, QString("The file at %1 is larger than the %2 a file from the internet may have.")
                                     .arg(m_url.toDisplayString(), megabytes(m_limits.maxBytes)));
        return;
    }
    // A short write stops with Stop::Disk. The bytes already written stay in the file, but
    // onFinished reports no file.
    if (m_file->write(chunk) != chunk.size())
        stopWith(Stop::Disk, "The download could not be stored in the temporary folder: " + m_file->errorString());
}

void InternetFetch::onRedirected(const QUrl& target)
{
    m_at = target;
}

void InternetFetch::stopWith(Stop reason, const QString& message)
{
    // Only the first reason counts, and nothing happens once no reply is running.
    if (!m_reply || m_stop != Stop::None)
        return;
    m_stop = reason;
    m_stopMessage = message;
    if (m_ending)
        return; // the end is being reported already and will carry this reason
    // Aborted from the event loop, not from inside one of the reply's own signals.
    QMetaObject::invokeMethod(
        this,
        [this, reply = m_reply] {
            // The reply may have finished or been cancelled before this queued call runs; then it
            // is left alone.
            if (!reply || reply != m_reply)
                return;
            reply->abort();
            // abort() normally reports the end itself; make sure it is reported once either way.
            if (m_reply == reply)
                onFinished();
        },
        Qt::QueuedConnection);
}

QString InternetFetch::describeFailure() const
{
    // A reason of ours comes first, before any error the abort left on the reply.
    if (m_stop != Stop::None)
        return m_stopMessage;
    const QString host = m_url.host();
    // Reached only from onFinished, before m_reply is cleared, so the reply is there to ask.
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    switch (m_reply->error()) {
    case QNetworkReply::OperationCanceledError:
        // Only the inactivity limit cancels without a reason of ours.
        return m_received > 0
                   ? QString("The server at %1 stopped sending for %2, so the fetch was given up.")
                         .arg(host, duration(m_limits.idleMs))
                   : QString("The server at %1 did not answer within %2.").arg(host, duration(m_limits.idleMs));
    case QNetworkReply::ConnectionRefusedError:
        return QString("The server at %1 refused the connection.").arg(host);
    case QNetworkReply::HostNotFoundError:
        return QString("There is no server called %1.").arg(host);
    case QNetworkReply::RemoteHostClosedError:
        return QString("The server at %1 closed the connection before the file had arrived.").arg(host);
    case QNetworkReply::TooManyRedirectsError:
        return QString("%1 sent Lumora on more than %2 times; the fetch was given up.")
            .arg(m_url.toDisplayString())
            .arg(m_limits.maxRedirects);
    case QNetworkReply::InsecureRedirectError:
        return QString("%1 sent Lumora on from a secure address to the insecure %2; it was not followed.")
            .arg(m_url.toDisplayString(), m_reply->header(QNetworkRequest::LocationHeader).toUrl().toDisplayString());
    case QNetworkReply::SslHandshakeFailedError:
        return QString("The secure connection to %1 cannot be trusted, so nothing was fetched: %2")
            .arg(host, m_sslProblems.isEmpty() ? m_reply->errorString() : m_sslProblems.join("; "));
    default:
        break;
    }
    if (status >= 300 && status < 400) {
        // A redirect the network code refuses by itself: one to another scheme.
        const QUrl target = m_at.resolved(m_reply->header(QNetworkRequest::LocationHeader).toUrl());
        if (target.isValid() && !isWebScheme(target.scheme().toLower()))
            return QString("%1 sent Lumora on to %2, which is not a web address; it was not followed.")
                .arg(m_url.toDisplayString(), target.toDisplayString());
    }
    // Example: a 404 with reason "Not Found" gives: The server at the host answered "404 Not
    // Found" for the address asked for.
    if (status >= 300) {
        const QString reason = m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        return QString("The server at %1 answered \"%2 %3\" for %4.")
            .arg(host)
            .arg(status)
            .arg(reason, m_url.toDisplayString());
    }
    // Any other case, such as a network error with no status, uses the reply's own text.
    return m_reply->errorString();
}

void InternetFetch::onFinished()
{
    m_overall.stop();
    // Set while the result is built, so a stopWith reached from the onReadyRead below records its
    // reason without queueing another abort.
    m_ending = true;
    QNetworkReply* reply = m_reply;
    Result result;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (m_stop == Stop::None && reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
        onReadyRead(); // whatever is still buffered
        if (m_stop == Stop::None) {
            // Flushed so the bytes are in the file before its name is handed on. m_file keeps it
            // open until the next start.
            m_file->flush();
            result.ok = true;
            result.file = m_file->fileName();
        }
    }
    if (!result.ok)
        result.message = describeFailure();
    // Cleared before the signal, so a slot that cancels or starts a new fetch leaves this reply
    // alone. deleteLater, because this may run inside one of the reply's own signals.
    m_reply = nullptr;
    m_ending = false;
    reply->deleteLater();
    Q_EMIT finished(result);
}

} // namespace pictures
