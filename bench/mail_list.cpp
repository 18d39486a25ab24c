// Lists an IMAPS in-box through the program's mail client (the mail process, vmime, our
// certificate check) and prints the best time of RUNS in milliseconds. Run by bench/mail.sh.
//
//   mail_list_bench MAIL-PROGRAM PORT AUTHORITY-FILE USER PASSWORD RUNS
#include "platform/mailprocess/childmailclient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s MAIL-PROGRAM PORT AUTHORITY-FILE USER PASSWORD RUNS\n", argv[0]);
        return 2;
    }
    platform::ChildMailClient client(QString::fromLocal8Bit(argv[1]));
    platform::MailAccount account;
    account.address = "ann@example.test";
    account.incoming = {"127.0.0.1", atoi(argv[2]), platform::MailSecurity::Tls, QString::fromLocal8Bit(argv[4])};
    account.extraCertificateFile = QString::fromLocal8Bit(argv[3]);
    const QString password = QString::fromLocal8Bit(argv[5]);
    qint64 best = -1;
    qsizetype count = 0;
    for (int run = 0; run < atoi(argv[6]); ++run) {
        QElapsedTimer timer;
        timer.start();
        const platform::MailListResult listing = client.list(account, password, false);
        const qint64 ms = timer.elapsed();
        if (!listing.result.ok()) {
            std::fprintf(stderr, "%s\n", qPrintable(listing.result.message));
            return 1;
        }
        count = listing.messages.size();
        best = best < 0 ? ms : std::min(best, ms);
    }
    std::printf("%lld %lld\n", static_cast<long long>(best), static_cast<long long>(count));
    return 0;
}
