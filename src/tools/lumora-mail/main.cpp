// The mail process. The program (platform::ChildMailClient) writes one request a line:
//
//   {"op": OP, "account": {...}, "password": "...", "timeouts": {...}, ...}
//
// and reads lines back until the reply, the line with "ok". Before it may come
//   {"progress": true}        bytes are flowing (send, fetch)
//   {"summary": {...}}        one message of a "summaries" request, in the order asked
// OPs: "send" (+ "mail"), "signin" (+ "outgoing": bool), "ids" (reply + "ids": [{id, unread}]),
// "summaries" (+ "ids": [...], "chunk": n), "fetch" (+ "id", "folder"; reply + "mail"),
// "remove" (+ "id"), "close". The password travels only here, never in arguments or the
// environment. The process ends when its input closes.
#include "platform/api/mailjson.h"
#include "platform/vmime/vmimemail.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <csignal>
#include <iostream>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace platform;

void writeLine(const QJsonObject& o)
{
    const QByteArray bytes = mailjson::line(o);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            ::_exit(0); // the program is gone
        done += n;
    }
}

QJsonObject reply(const MailResult& result)
{
    return mailjson::toJson(result);
}

QJsonObject handle(vmimemail::VmimeMail& mail, const QJsonObject& request)
{
    const QString op = request["op"].toString();
    const MailAccount account = mailjson::accountFromJson(request["account"].toObject());
    const QString password = request["password"].toString();
    mail.setTimeouts(mailjson::timeoutsFromJson(request["timeouts"].toObject()));
    const auto progress = [] { writeLine({{"progress", true}}); };

    if (op == "send")
        return reply(mail.send(account, password, mailjson::outgoingFromJson(request["mail"].toObject()), progress));
    if (op == "signin")
        return reply(mail.signIn(account, request["outgoing"].toBool(), password));
    if (op == "ids") {
        std::vector<vmimemail::MessageId> ids;
        QJsonObject o = reply(mail.ids(account, password, &ids));
        QJsonArray list;
        for (const auto& id : ids)
            list.append(QJsonObject{{"id", id.id}, {"unread", id.unread}});
        o["ids"] = list;
        return o;
    }
    if (op == "summaries") {
        QStringList ids;
        for (const QJsonValue& v : request["ids"].toArray())
            ids << v.toString();
        return reply(mail.summaries(account, password, ids, request["chunk"].toInt(50), [](const MailSummary& s) {
            writeLine({{"summary", mailjson::toJson(s)}});
        }));
    }
    if (op == "fetch") {
        ReceivedMail received;
        QJsonObject o = reply(
            mail.fetch(account, password, request["id"].toString(), request["folder"].toString(), &received, progress));
        o["mail"] = mailjson::toJson(received);
        return o;
    }
    if (op == "remove")
        return reply(mail.remove(account, password, request["id"].toString()));
    if (op == "close") {
        mail.close();
        return reply(MailResult::success());
    }
    return reply(MailResult::failure(MailStep::Message, QString("The mail process does not know \"%1\".").arg(op)));
}

} // namespace

int main(int argc, char** argv)
{
    // A program that goes away mid-reply must not kill us with SIGPIPE before we see it.
    std::signal(SIGPIPE, SIG_IGN);
    // The password is in this process's memory: a crash on a hostile message must not leave
    // it in a core file, and other programs of the same user may not read it through ptrace.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::prctl(PR_SET_DUMPABLE, 0);
    QCoreApplication app(argc, argv);
    vmimemail::VmimeMail mail;
    std::string line;
    while (std::getline(std::cin, line)) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
        if (!doc.isObject()) {
            writeLine(reply(MailResult::failure(MailStep::Message, "The mail process got a request it cannot read.")));
            continue;
        }
        writeLine(handle(mail, doc.object()));
    }
    return 0;
}
