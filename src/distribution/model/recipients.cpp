/*
 * Pure string helpers for the To field and the message text. They split at semicolons, compare
 * with only a to z folded, append and bulk-add addresses, check the recipient limit and convert
 * editor text to CR LF lines. FindRecipient and addAllRecipients build on splitRecipients and
 * foldAtoZ, so their comparisons agree on the same folding.
 */
#include "distribution/model/recipients.h"

namespace distribution {

QString foldAtoZ(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return out;
}

QStringList splitRecipients(const QString& toField)
{
    QStringList out;
    for (const QString& piece : toField.split(';')) {
        const QString address = piece.trimmed();
        if (!address.isEmpty())
            out << address;
    }
    return out;
}

QString recipientCountFault(const QStringList& recipients)
{
    if (recipients.size() <= kMaxRecipients)
        return {};
    return QString("The To field holds %1 addresses; one send goes to at most %2. Please send in smaller groups.")
        .arg(recipients.size())
        .arg(kMaxRecipients);
}

int FindRecipient(const QString& toField, const QString& address)
{
    const QString wanted = foldAtoZ(address.trimmed());
    const QStringList recipients = splitRecipients(toField);
    for (int i = 0; i < recipients.size(); ++i)
        if (foldAtoZ(recipients[i]) == wanted)
            return i + 1;
    return -1;
}

QString appendRecipient(const QString& toField, const QString& address)
{
    const QString kept = toField.trimmed();
    if (kept.isEmpty())
        return address;
    return kept.endsWith(';') ? kept + address : kept + ';' + address;
}

QString addAllRecipients(const QString& toField, const QStringList& known)
{
    QString field = toField;
    for (const QString& address : known)
        if (!address.trimmed().isEmpty() && FindRecipient(field, address) < 0)
            field = appendRecipient(field, address.trimmed());
    return field;
}

bool ChkListEMailAddr(const QStringList& items, const QString& text)
{
    if (text.trimmed().isEmpty())
        return true;
    // Only the emptiness test trims; the comparison uses `text` as given.
    const QString wanted = foldAtoZ(text);
    for (const QString& item : items)
        if (foldAtoZ(item) == wanted)
            return true;
    return false;
}

QString messageText(const QString& plainText)
{
    // An empty text stays empty rather than becoming a lone CR LF.
    if (plainText.isEmpty())
        return {};
    QString text = plainText;
    // CR LF is replaced first so that it becomes one newline, not two.
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    text.replace(QChar::ParagraphSeparator, '\n');
    text.replace(QChar::LineSeparator, '\n');
    QString out;
    // Every line gets CR LF, including the last: "a\nb" becomes "a\r\nb\r\n", and "a\n" becomes
    // "a\r\n\r\n".
    for (const QString& line : text.split('\n'))
        out += line + "\r\n";
    return out;
}

} // namespace distribution
