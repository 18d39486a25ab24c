#pragma once

#include "platform/api/mail.h"

#include <string>
#include <vmime/header.hpp>

namespace platform::vmimemail {

// The listing fields of a message from its header: sender, subject, date. Works on a whole
// header and on the one vmime builds from an IMAP envelope. Fields that are missing or
// cannot be decoded stay empty.
MailSummary summaryFromHeader(const vmime::header& header);

// Whether a header's Content-Type says the message carries attachments (multipart/mixed or
// a single part that is not text): what a listing can tell without the body.
bool headerSuggestsAttachments(const vmime::header& header);

// Reads a whole message (`raw`, as the server sent it): its listing fields, To addresses
// and text, and saves its attachments into `folder` through an AttachmentWriter. Text in any
// charset comes back as UTF-8; a message with only HTML gives the HTML's text.
ReceivedMail readMessage(const std::string& raw, const QString& folder, QString* error);

} // namespace platform::vmimemail
