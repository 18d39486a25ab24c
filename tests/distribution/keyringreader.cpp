// A second start of the program, as far as passwords go: prints the password of the key
// given, read through MailPasswords in a fresh process. Exit 1: no such password; 2: no keyring.
#include "distribution/model/mailpasswords.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 3;
    distribution::MailPasswords passwords;
    const auto password = passwords.password(QString::fromUtf8(argv[1]));
    if (!password)
        return passwords.keyringMissing() ? 2 : 1;
    std::fputs(password->toUtf8().constData(), stdout);
    return 0;
}
