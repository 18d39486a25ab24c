#pragma once

#include <QSet>
#include <QString>
#include <string>

namespace platform::vmimemail {

// Saves the attachments of one message into one folder and nowhere else. Names come from
// strangers: only the bare name is kept (safeAttachmentName), it is cut to fit the file
// system, and a second attachment of a name already used by this message gets " (2)",
// " (3)", ... before its extension. Each file is written under a hidden name made with
// O_EXCL and O_NOFOLLOW, then renamed into place, so a link planted in the folder is
// replaced, never followed, and a file half-written when reading stops is never shown.
class AttachmentWriter
{
public:
    explicit AttachmentWriter(QString folder);

    // The saved file's path; empty with `*error` set when it could not be written.
    QString save(const QString& proposedName, const std::string& bytes, QString* error);

private:
    QString uniqueName(const QString& name) const;

    QString m_folder;
    QSet<QString> m_used;
};

// `name` cut to at most `maxBytes` bytes of UTF-8, keeping its extension when it can.
QString clipFileName(const QString& name, int maxBytes = 200);

} // namespace platform::vmimemail
