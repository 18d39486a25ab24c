#pragma once

#include "platform/api/mail.h"

#include <vmime/message.hpp>

namespace platform::vmimemail {

// The message for `mail`, made by vmime's message builder: the sender's name and every
// header text on one line (CR and LF as blanks, so a subject cannot add header lines), UTF-8
// text, each file as a base64 attachment streamed from disk under its own name (RFC 2231 for
// names beyond ASCII) with a MIME type by its extension.
//
// Checks first, before anything is sent: both addresses (MailStep::Recipient for the
// recipient, MailStep::Message for the sender) and that every file can be read
// (MailStep::Message). Returns null with `*failure` set when a check fails.
vmime::shared_ptr<vmime::message> buildMessage(const OutgoingMail& mail, MailResult* failure);

} // namespace platform::vmimemail
