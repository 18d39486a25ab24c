#pragma once

#include <QString>
#include <QStringList>

namespace distribution {

// The most recipients one send goes to.
inline constexpr int kMaxRecipients = 100;

// The letters a to z upper-cased, everything else left as it is: the folding the To field and
// the address book compare with.
QString foldAtoZ(const QString& text);

// The addresses of a To field: cut at each ";", every piece trimmed, blank pieces skipped
// ("a@x.test;;b@x.test;" is two addresses).
QStringList splitRecipients(const QString& toField);

// Why these recipients cannot be sent to in one go (more than kMaxRecipients), or empty.
QString recipientCountFault(const QStringList& recipients);

// The position (1 for the first) of `address` among the To field's recipients, compared with
// a to z folded, or -1 when it is not there.
int FindRecipient(const QString& toField, const QString& address);

// The To field with `address` added at its end: ";" between, none when the field is blank or
// ends with one.
QString appendRecipient(const QString& toField, const QString& address);

// "Add All": every known address that is not among the To field's recipients yet (a to z
// folded), appended in the order given.
QString addAllRecipients(const QString& toField, const QStringList& known);

// Whether `text` is one of `items`, compared with a to z folded; an empty text counts as
// present (so Enter in an empty To field adds nothing).
bool ChkListEMailAddr(const QStringList& items, const QString& text);

// The message text as it is sent: every line of the editor ended by CR LF.
QString messageText(const QString& plainText);

} // namespace distribution
