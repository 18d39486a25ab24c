/*
 * Keeps the address book's list and turns its lines into names and addresses. The free functions
 * split, build and check single entries. AddressBook keeps the lines in file order and refuses
 * duplicates on add. It also remembers whether the last load of an existing file failed, so that
 * save cannot overwrite entries it never read.
 */
#include "distribution/model/addressbook.h"

#include "core/textfile.h"
#include "distribution/model/recipients.h"
#include "platform/api/mail.h"

#include <QDir>
#include <QFileInfo>

namespace distribution {

AddressEntry splitAddressEntry(const QString& entry)
{
    const qsizetype bar = entry.indexOf('|');
    if (bar < 0)
        return {QString(), entry.trimmed()};
    return {entry.left(bar).trimmed(), entry.mid(bar + 1).trimmed()};
}

QString addressEntry(const QString& name, const QString& address)
{
    return platform::oneLine(name).trimmed() + " | " + platform::oneLine(address).trimmed();
}

QString addressEntryFault(const QString& name, const QString& address)
{
    // The name is checked before trimming, and an empty name is accepted. The address must still
    // hold text after it is made one line and trimmed.
    if (name.contains('|'))
        return "The name cannot hold \"|\": in the address book it separates the name from the address.";
    if (platform::oneLine(address).trimmed().isEmpty())
        return "Please enter the EMail Address.";
    return {};
}

AddressBook::Load AddressBook::load(const QString& path)
{
    if (!QFileInfo::exists(path)) {
        // A missing file clears the flag, so a book that has no file yet can be saved, which
        // creates the file.
        m_unread = false;
        return Load::Missing;
    }
    const std::optional<QStringList> lines = core::readTextLines(path);
    if (!lines) {
        m_unread = true;
        return Load::Unreadable;
    }
    // A successful read replaces the whole list.
    m_entries = *lines;
    m_unread = false;
    return Load::Read;
}

bool AddressBook::contains(const QString& entry) const
{
    const QString wanted = foldAtoZ(entry);
    for (const QString& e : m_entries)
        if (foldAtoZ(e) == wanted)
            return true;
    return false;
}

bool AddressBook::add(const QString& entry)
{
    if (contains(entry))
        return false;
    m_entries << entry;
    return true;
}

void AddressBook::removeAt(int index)
{
    // An index outside the list is ignored.
    if (index >= 0 && index < m_entries.size())
        m_entries.removeAt(index);
}

bool AddressBook::save(const QString& path, QString* error) const
{
    const QString shown = QDir::toNativeSeparators(path);
    // The list is left as it is on either failure.
    if (m_unread) {
        if (error)
            *error = "The address book " + shown +
                     " could not be read, so it was not saved: saving would lose the addresses in it. The list "
                     "keeps your change until Lumora closes.";
        return false;
    }
    if (!core::writeTextLines(path, m_entries)) {
        if (error)
            *error = "The address book " + shown + " could not be saved.";
        return false;
    }
    return true;
}

} // namespace distribution
