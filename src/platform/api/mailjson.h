#pragma once

#include "platform/api/mail.h"

#include <QJsonObject>

// The mail values as JSON, for the line protocol between the program and its mail process
// (lumora-mail): one JSON object a line on the process's standard input and output.
namespace platform::mailjson {

QJsonObject toJson(const MailServer& server);
MailServer serverFromJson(const QJsonObject& o);
QJsonObject toJson(const MailAccount& account);
MailAccount accountFromJson(const QJsonObject& o);
QJsonObject toJson(const OutgoingMail& mail);
OutgoingMail outgoingFromJson(const QJsonObject& o);
QJsonObject toJson(const MailTimeouts& timeouts);
MailTimeouts timeoutsFromJson(const QJsonObject& o);
QJsonObject toJson(const MailSummary& summary);
MailSummary summaryFromJson(const QJsonObject& o);
QJsonObject toJson(const ReceivedMail& mail);
ReceivedMail receivedFromJson(const QJsonObject& o);

// A reply line's outcome: {"ok": true} or {"ok": false, "step": ..., "message": ..., "server": ...}.
QJsonObject toJson(const MailResult& result);
MailResult resultFromJson(const QJsonObject& o);

// One line of the protocol: compact JSON ended by '\n'.
QByteArray line(const QJsonObject& o);

} // namespace platform::mailjson
