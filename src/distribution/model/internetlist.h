#pragma once

#include <QString>
#include <QStringList>

namespace distribution {

// "PictList.Ini" in the program folder: the internet addresses and paths used, one a line in
// list order, CR LF.
inline const QString kInternetListFile = QStringLiteral("PictList.Ini");

// The list behind the internet form's list box, and its file. No two entries are equal with
// the letters a to z compared without regard to case.
class InternetList
{
public:
    enum class Load {
        Read,       // the list now holds the file's lines
        Missing,    // no file yet: an empty list
        Unreadable, // the file is there but could not be read: the list is empty and never saved
    };
    Load load(const QString& path, QString* error = nullptr);

    const QStringList& entries() const { return m_entries; }
    bool contains(const QString& entry) const;
    // Appends `entry` unless it is there already; true when it was appended.
    bool add(const QString& entry);
    void removeAt(int index);
    // Changed since it was read or last written.
    bool changed() const { return m_changed; }

    // Writes the list when it changed, replacing the file. Refused while the file could not be
    // read: the entries in it would be lost. False with a reason when it could not be written.
    bool saveIfChanged(const QString& path, QString* error = nullptr);

private:
    QStringList m_entries;
    bool m_changed = false;
    bool m_unread = false;
};

// What the internet form does with the text of its address field.
struct InternetRequest
{
    enum class Action {
        Nothing,      // empty text
        NoExtension,  // no extension: not opened, not listed
        Refused,      // an address of another kind than http or https
        FetchPicture, // a picture at a web address: fetched into the picture tab
        Open,         // anything else (a web page, media, a local file): the open routine
    };
    Action action = Action::Nothing;
    QString text;      // the trimmed text, as listed
    QString target;    // what is fetched or opened: the address with its scheme, or the path
    QString extension; // upper case with its dot (".JPG"), from the address's path
    QString problem;   // for Refused
};

// The upper-cased extension of an address or path ("…/pic.jpg?s=2" gives ".JPG"; a bare host
// name gives none).
QString addressExtension(const QString& text);

InternetRequest planInternetRequest(const QString& text);

} // namespace distribution
