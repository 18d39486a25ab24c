/*
 * Keeps mail passwords in memory for the run and mirrors them into the desktop keyring through
 * blocking QtKeychain jobs. Every call uses or updates the in-memory table first. Once a read
 * fails with anything but a missing entry, or any write fails, m_missing stays set for the rest of
 * the run and later calls skip the keyring. takeMissingNotice reports that state once.
 */
#include "distribution/model/mailpasswords.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace distribution {

namespace {

// Runs a keychain job to its end.
void runJob(QKeychain::Job& job)
{
    // The loop quits on `finished`. ExcludeUserInputEvents keeps keys and clicks from reaching the
    // window while it waits.
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    // Auto-delete is off because every job lives on its caller's stack.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

std::optional<QString> MailPasswords::password(const QString& key)
{
    // A password known this run wins over the keyring, including one whose keyring write failed.
    if (auto it = m_memory.constFind(key); it != m_memory.constEnd())
        return *it;
    if (m_missing)
        return std::nullopt;
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(key);
    runJob(job);
    // Only a successful read is cached in memory.
    if (job.error() == QKeychain::NoError) {
        m_memory.insert(key, job.textData());
        return job.textData();
    }
    // A missing entry just gives no password; any other error turns the keyring off for the run.
    if (job.error() != QKeychain::EntryNotFound) {
        m_missing = true;
        m_error = job.errorString();
    }
    return std::nullopt;
}

bool MailPasswords::store(const QString& key, const QString& password)
{
    // The password goes into memory first, so it lasts for the run even when the keyring refuses
    // it.
    m_memory.insert(key, password);
    if (m_missing)
        return false;
    QKeychain::WritePasswordJob job(kService);
    job.setKey(key);
    job.setTextData(password);
    runJob(job);
    if (job.error() == QKeychain::NoError)
        return true;
    m_missing = true;
    m_error = job.errorString();
    return false;
}

void MailPasswords::forget(const QString& key)
{
    m_memory.remove(key);
    if (m_missing)
        return;
    QKeychain::DeletePasswordJob job(kService);
    job.setKey(key);
    runJob(job);
}

bool MailPasswords::takeMissingNotice()
{
    if (!m_missing || m_noticeShown)
        return false;
    m_noticeShown = true;
    return true;
}

} // namespace distribution
