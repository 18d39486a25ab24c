/*
 * Turns an OutgoingMail into a vmime message. `buildMessage` first checks both addresses and every
 * file, then fills a vmime messageBuilder with the sender, one recipient, the subject, UTF-8 text
 * and one attachment per file. It then stamps the built message with a date and a new Message-ID.
 * Header texts pass through `headerText`.
 */
#include "platform/vmime/messagebuilder.h"

#include "platform/vmime/vmimeservice.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <vmime/charset.hpp>
#include <vmime/dateTime.hpp>
#include <vmime/emailAddress.hpp>
#include <vmime/fileAttachment.hpp>
#include <vmime/mailbox.hpp>
#include <vmime/messageBuilder.hpp>
#include <vmime/messageId.hpp>
#include <vmime/plainTextPart.hpp>
#include <vmime/stringContentHandler.hpp>

namespace platform::vmimemail {

namespace {

vmime::text headerText(const QString& s)
{
    // Tagging the text as UTF-8 lets vmime encode non-ASCII characters when it writes the header.
    return vmime::text(utf8(oneLine(s)), vmime::charsets::UTF_8);
}

// An empty result means the file can be attached. A folder or an unreadable file gets the "cannot
// be read" text, distinct from a missing file.
QString fileFault(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QString("The file %1 to attach does not exist.").arg(path);
    if (!info.isFile() || !info.isReadable())
        return QString("The file %1 to attach cannot be read.").arg(path);
    return {};
}

} // namespace

vmime::shared_ptr<vmime::message> buildMessage(const OutgoingMail& mail, MailResult* failure)
{
    // The checks run in the order recipient, sender, files, and stop at the first fault, so only
    // one problem is reported.
    if (const QString fault = mailAddressFault(mail.recipient); !fault.isEmpty()) {
        *failure = MailResult::failure(MailStep::Recipient, fault);
        return nullptr;
    }
    if (const QString fault = mailAddressFault(mail.senderAddress); !fault.isEmpty()) {
        *failure = MailResult::failure(MailStep::Message, fault);
        return nullptr;
    }
    for (const QString& file : mail.files) {
        if (const QString fault = fileFault(file); !fault.isEmpty()) {
            *failure = MailResult::failure(MailStep::Message, fault);
            return nullptr;
        }
    }

    vmime::messageBuilder builder;
    builder.setExpeditor(vmime::mailbox(headerText(mail.senderName), vmime::emailAddress(utf8(mail.senderAddress))));
    builder.getRecipients().appendAddress(vmime::make_shared<vmime::mailbox>(utf8(mail.recipient)));
    builder.setSubject(headerText(mail.subject));
    auto textPart = vmime::dynamicCast<vmime::plainTextPart>(builder.getTextPart());
    textPart->setCharset(vmime::charsets::UTF_8);
    textPart->setText(vmime::make_shared<vmime::stringContentHandler>(utf8(mail.text)));

    const QMimeDatabase mimes;
    for (const QString& file : mail.files) {
        // The type is judged by file name only; an unknown extension gets the database's default
        // type.
        const QString type = mimes.mimeTypeForFile(file, QMimeDatabase::MatchExtension).name();
        // The path is handed over in the local file system's encoding; vmime reads the file only
        // when the message is generated.
        auto attachment = vmime::make_shared<vmime::fileAttachment>(QFile::encodeName(file).toStdString(),
                                                                    vmime::mediaType(utf8(type)), vmime::text(),
                                                                    vmime::encoding(vmime::encodingTypes::BASE64));
        // The name shown to the receiver is the bare file name without its folder.
        attachment->getFileInfo().setFilename(
            vmime::word(utf8(oneLine(QFileInfo(file).fileName())), vmime::charsets::UTF_8));
        builder.appendAttachment(attachment);
    }
    auto message = builder.construct();
    // Date and Message-ID are set on the built message, after `construct`.
    message->getHeader()->Date()->setValue(vmime::datetime::now());
    message->getHeader()->MessageId()->setValue(vmime::messageId::generateId());
    return message;
}

} // namespace platform::vmimemail
