/*
 * Decodes received messages with vmime. `readMessage` parses the raw text, takes the sender,
 * subject and date through `summaryFromHeader`, and collects the To addresses. It then picks a
 * body text and hands every attachment to one AttachmentWriter bound to the target folder.
 * `summaryFromHeader` and `headerSuggestsAttachments` also serve listings that have only a header.
 * Each header field is read inside its own catch, so one undecodable field leaves the others
 * filled.
 */
#include "platform/vmime/messagereader.h"

#include "platform/vmime/attachmentwriter.h"
#include "platform/vmime/vmimeservice.h"

#include <QMimeDatabase>
#include <QRegularExpression>
#include <QTimeZone>
#include <sstream>
#include <vmime/addressList.hpp>
#include <vmime/attachment.hpp>
#include <vmime/charset.hpp>
#include <vmime/contentHandler.hpp>
#include <vmime/contentTypeField.hpp>
#include <vmime/dateTime.hpp>
#include <vmime/htmlTextPart.hpp>
#include <vmime/mailbox.hpp>
#include <vmime/mailboxGroup.hpp>
#include <vmime/message.hpp>
#include <vmime/messageParser.hpp>
#include <vmime/text.hpp>
#include <vmime/textPart.hpp>
#include <vmime/utility/outputStreamStringAdapter.hpp>

namespace platform::vmimemail {

namespace {

// A conversion error gives an empty string rather than an exception.
QString converted(const vmime::text& t)
{
    try {
        return fromUtf8(t.getConvertedText(vmime::charsets::UTF_8));
    } catch (const std::exception&) {
        return {};
    }
}

QDateTime toQDateTime(const vmime::datetime& d)
{
    const QDate date(d.getYear(), d.getMonth(), d.getDay());
    const QTime time(d.getHour(), d.getMinute(), d.getSecond());
    // Impossible values such as month 13 give a null QDateTime.
    if (!date.isValid() || !time.isValid())
        return {};
    // vmime gives the zone in minutes, while QTimeZone takes seconds; for example, +0130 is 90
    // minutes, which becomes 5400 seconds.
    return QDateTime(date, time, QTimeZone(d.getZone() * 60));
}

std::string extracted(const vmime::shared_ptr<const vmime::contentHandler>& data)
{
    std::string out;
    // A missing content handler gives empty bytes.
    if (!data)
        return out;
    vmime::utility::outputStreamStringAdapter os(out);
    data->extract(os);
    return out;
}

QString decoded(const std::string& bytes, const vmime::charset& from)
{
    try {
        std::string out;
        vmime::charset::convert(bytes, out, from, vmime::charsets::UTF_8);
        return fromUtf8(out);
    } catch (const std::exception&) {
        // When the charset cannot be converted, the bytes are read as UTF-8 as they stand.
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    }
}

// Order matters here. Script and style blocks go first with their contents, which the generic tag
// strip would otherwise leave behind as text. Line breaks are inserted before tags vanish. `&amp;`
// is decoded last, so "&amp;lt;" ends as "&lt;" and not as "<".
QString htmlToText(QString html)
{
    // The lazy `.*?` with the backreference `\1` ends each match at the nearest closing tag of the
    // same name.
    static const QRegularExpression hidden("<(script|style)[^>]*>.*?</\\1>",
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression breaks("<(br|/p|/div|/tr|/li)[^>]*>", QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tags("<[^>]*>");
    html.remove(hidden);
    html.replace(breaks, "\n");
    html.remove(tags);
    html.replace("&nbsp;", " ").replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"");
    html.replace("&#39;", "'").replace("&amp;", "&");
    return html.trimmed();
}

void appendAddresses(const vmime::addressList& list, QStringList& out)
{
    for (size_t i = 0; i < list.getAddressCount(); ++i) {
        auto address = list.getAddressAt(i);
        // Groups are flattened into their member addresses, and the group name is dropped.
        if (auto mailbox = vmime::dynamicCast<const vmime::mailbox>(address)) {
            out << fromUtf8(mailbox->getEmail().toString());
        } else if (auto group = vmime::dynamicCast<const vmime::mailboxGroup>(address)) {
            for (size_t j = 0; j < group->getMailboxCount(); ++j)
                out << fromUtf8(group->getMailboxAt(j)->getEmail().toString());
        }
    }
}

// The first text/plain part wins at once. Otherwise the first HTML part is used: its plain
// alternative if it has one, else its stripped markup. The result is empty when neither kind
// exists.
QString bodyText(const vmime::messageParser& parser)
{
    QString html;
    for (const auto& part : parser.getTextPartList()) {
        const std::string type = part->getType().getSubType();
        if (type == vmime::mediaTypes::TEXT_PLAIN)
            return decoded(extracted(part->getText()), part->getCharset());
        if (type == vmime::mediaTypes::TEXT_HTML && html.isEmpty()) {
            auto htmlPart = vmime::dynamicCast<const vmime::htmlTextPart>(part);
            const std::string plain = htmlPart ? extracted(htmlPart->getPlainText()) : std::string();
            html = !plain.empty() ? decoded(plain, part->getCharset())
                                  : htmlToText(decoded(extracted(part->getText()), part->getCharset()));
        }
    }
    return html;
}

} // namespace

MailSummary summaryFromHeader(const vmime::header& header)
{
    MailSummary s;
    try {
        if (auto from = header.findFieldValue<vmime::mailbox>("From")) {
            s.senderName = oneLine(converted(from->getName())).trimmed();
            s.senderAddress = oneLine(fromUtf8(from->getEmail().toString()));
        }
    } catch (const std::exception&) {
    }
    try {
        if (auto subject = header.findFieldValue<vmime::text>("Subject"))
            s.subject = converted(*subject);
    } catch (const std::exception&) {
    }
    try {
        if (auto date = header.findFieldValue<vmime::datetime>("Date"))
            s.date = toQDateTime(*date);
    } catch (const std::exception&) {
    }
    return s;
}

bool headerSuggestsAttachments(const vmime::header& header)
{
    try {
        auto type = header.findFieldValue<vmime::mediaType>("Content-Type");
        if (!type)
            return false;
        // A multipart other than mixed, such as alternative, gives false, as does a missing
        // Content-Type. A single part that is not text gives true.
        if (type->getType() == vmime::mediaTypes::MULTIPART)
            return type->getSubType() == vmime::mediaTypes::MULTIPART_MIXED;
        return type->getType() != vmime::mediaTypes::TEXT;
    } catch (const std::exception&) {
        return false;
    }
}

ReceivedMail readMessage(const std::string& raw, const QString& folder, QString* error)
{
    ReceivedMail mail;
    auto message = vmime::make_shared<vmime::message>();
    message->parse(raw);
    mail.summary = summaryFromHeader(*message->getHeader());
    if (auto to = message->getHeader()->findFieldValue<vmime::addressList>("To"))
        appendAddresses(*to, mail.recipients);

    const vmime::messageParser parser(message);
    mail.text = bodyText(parser);

    AttachmentWriter writer(folder);
    const QMimeDatabase mimes;
    for (const auto& attachment : parser.getAttachmentList()) {
        const QString type = fromUtf8(attachment->getType().generate());
        // When `safeAttachmentName` yields "attachment", a suffix comes from the MIME type; for
        // example, image/png gives "attachment.png".
        QString name = converted(vmime::text(attachment->getName()));
        if (safeAttachmentName(name) == "attachment") {
            const QString suffix = mimes.mimeTypeForName(type).preferredSuffix();
            name = suffix.isEmpty() ? QString("attachment") : "attachment." + suffix;
        }
        std::string bytes;
        try {
            bytes = extracted(attachment->getData());
        } catch (const std::exception&) {
            // What could be decoded is kept: half a picture is more use than none.
        }
        QString saveError;
        const QString path = writer.save(name, bytes, &saveError);
        // A failed save keeps only the first error and leaves that attachment out of the list; the
        // remaining attachments are still saved.
        if (path.isEmpty()) {
            if (error && error->isEmpty())
                *error = saveError;
            continue;
        }
        // The listed name is the saved path with the folder and its slash cut off, which is the
        // final name after `uniqueName`. The size counts the bytes actually extracted.
        mail.attachments.append({path.mid(folder.size() + 1), path, type, qint64(bytes.size())});
    }
    // This replaces any guess from the header with what was really saved.
    mail.summary.hasAttachments = !mail.attachments.isEmpty();
    return mail;
}

} // namespace platform::vmimemail
