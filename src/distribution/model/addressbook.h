#pragma once

#include <QString>
#include <QStringList>

namespace distribution {

// "MailAddr.MLS" in the program folder: the address book, one entry a line in list order, CR LF.
// An entry is the name, " | " and the address.
inline const QString kAddressBookFile = QStringLiteral("MailAddr.MLS");
// The longest name or address the fields take.
inline constexpr int kAddressFieldLength = 250;

struct AddressEntry
{
    QString name;
    QString address;
};

// An entry split at its first "|", the blank on either side of the bar dropped. A line without
// "|" is an address alone: the whole line, trimmed.
AddressEntry splitAddressEntry(const QString& entry);

// The entry for a name and an address. Control characters (a line break in a sender's name)
// become blanks, so an entry is always one line of the file.
QString addressEntry(const QString& name, const QString& address);

// Why a name and an address cannot be an entry, or empty: a "|" in the name would move the
// split, and an entry needs an address.
QString addressEntryFault(const QString& name, const QString& address);

// The list behind the address book's list box, and its file.
class AddressBook
{
public:
    enum class Load {
        Read,       // the list now holds the file's lines
        Missing,    // no file yet: the list is as it was
        Unreadable, // the file is there but could not be read: the list is as it was
    };
    // Reads the file into the list.
    Load load(const QString& path);

    const QStringList& entries() const { return m_entries; }

    // Whether an entry equals `entry` with a to z folded (ChkDuplicates).
    bool contains(const QString& entry) const;
    // Appends `entry` unless it is there already (folded); true when it was appended.
    bool add(const QString& entry);
    void removeAt(int index);

    // Writes the whole list. Refused while the last read of an existing file failed: the file
    // holds entries the list does not, and they would be lost. False with a reason otherwise.
    bool save(const QString& path, QString* error = nullptr) const;

private:
    QStringList m_entries;
    bool m_unread = false; // the file exists but was not read
};

} // namespace distribution
