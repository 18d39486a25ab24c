#pragma once

#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <memory>

class QNetworkAccessManager;
class QTemporaryFile;

namespace pictures {

// Fetches one file from an http or https address into a temporary file, within limits: the
// server must keep sending (inactivity), the whole fetch must end in time (overall), and the
// file may not exceed a size (checked on the announced length first, then while it arrives).
// Certificate errors end the fetch; they are never waved through.
class InternetFetch : public QObject
{
    Q_OBJECT
public:
    struct Limits
    {
        int idleMs = 20000;
        int totalMs = 120000;
        qint64 maxBytes = qint64(200) * 1024 * 1024;
        int maxRedirects = 10;
    };
    struct Result
    {
        bool ok = false;
        QString file;    // the fetched bytes; lives until the next start() or the fetch's end
        QString message; // what went wrong, in words for the person who asked
    };

    explicit InternetFetch(QObject* parent = nullptr);
    ~InternetFetch() override;

    void setLimits(const Limits& limits) { m_limits = limits; }
    const Limits& limits() const { return m_limits; }
    // Certificate authorities trusted besides the system's (a company's own, a test's).
    void setExtraAuthorities(const QList<QSslCertificate>& certificates) { m_authorities = certificates; }

    // The address as a URL when it can be fetched (http or https with a host); else an
    // invalid URL and, in `problem`, why not.
    static QUrl fetchableUrl(const QString& address, QString* problem = nullptr);
    // The name a fetched picture goes by: the last part of the address's path ("pic.jpg" for
    // ".../pic.jpg?s=2"), or "picture" when the path names nothing.
    static QString pictureName(const QUrl& url);

    // Starts fetching into a temporary file in `folder`, abandoning a fetch still running.
    // Returns false (finished is not emitted) when the address cannot be fetched; `problem`
    // says why.
    bool start(const QString& address, const QString& folder, QString* problem = nullptr);
    // Abandons the running fetch without a finished signal.
    void cancel();
    bool running() const { return m_reply != nullptr; }

Q_SIGNALS:
    void finished(const pictures::InternetFetch::Result& result);

private:
    enum class Stop { None, Overall, TooLarge, Disk };
    void onMetaData();
    void onReadyRead();
    void onRedirected(const QUrl& target);
    void onFinished();
    void stopWith(Stop reason, const QString& message);
    QString describeFailure() const;

    Limits m_limits;
    QList<QSslCertificate> m_authorities;
    QNetworkAccessManager* m_net = nullptr;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QTemporaryFile> m_file;
    QTimer m_overall;
    QUrl m_url;
    QUrl m_at; // where the redirects led so far
    qint64 m_received = 0;
    Stop m_stop = Stop::None;
    bool m_ending = false;
    QString m_stopMessage;
    QStringList m_sslProblems;
};

} // namespace pictures
