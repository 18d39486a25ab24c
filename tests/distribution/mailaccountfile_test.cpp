/*
 * Checks the account file functions without any dialog. Saving writes eleven CR LF lines in a
 * fixed order and loading reads them back equal. Line breaks inside values are replaced, so later
 * lines stay in place. Short or damaged files fall back to defaults field by field. presetPort
 * swaps only the usual ports, and mailAccountFault returns a message naming the field to correct.
 */
#include "distribution/model/mailaccountfile.h"
#include "support/tempprogramfolder.h"

#include <gtest/gtest.h>

using namespace distribution;
using platform::IncomingProtocol;
using platform::MailAccount;
using platform::MailSecurity;

namespace {

// Every field differs from the defaults (a non-ASCII name, TLS on both sides, POP3, a certificate
// file), so a line that is lost or misread shows up in the comparison.
MailAccount sample()
{
    MailAccount a;
    a.name = "Ann Ämbler";
    a.address = "ann@example.test";
    a.outgoing = {"smtp.example.test", 465, MailSecurity::Tls, "ann"};
    a.incomingProtocol = IncomingProtocol::Pop3;
    a.incoming = {"pop.example.test", 995, MailSecurity::Tls, "ann.pop"};
    a.extraCertificateFile = "/home/ann/home-ca.pem";
    return a;
}

TEST(MailAccountFileTest, WritesElevenLinesInDialogOrderAndReadsThemBack)
{
    testsupport::TempProgramFolder folder;
    const QString path = folder.filePath("EMailAcct.Ini");
    ASSERT_TRUE(saveMailAccount(path, sample()));
    // The address is not among the eleven lines; loadMailAccount is given it as its second
    // argument.
    EXPECT_EQ(folder.readFile("EMailAcct.Ini"),
              QByteArray("Ann \xC3\x84mbler\r\nsmtp.example.test\r\n465\r\nTLS\r\nann\r\nPOP3\r\npop.example.test\r\n"
                         "995\r\nTLS\r\nann.pop\r\n/home/ann/home-ca.pem\r\n"));
    const auto back = loadMailAccount(path, "ann@example.test");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, sample());
    // A file that does not exist gives no account at all, not a default one.
    EXPECT_FALSE(loadMailAccount(folder.filePath("none.Ini"), "ann@example.test").has_value());
}

TEST(MailAccountFileTest, LineBreaksInValuesCannotShiftTheLinesAfterThem)
{
    testsupport::TempProgramFolder folder;
    MailAccount a = sample();
    // Each break character becomes one space, so "\r\n" turns into two spaces ("Ann  Evil") and
    // the incoming lines after it still read back unchanged.
    a.name = "Ann\r\nEvil";
    a.outgoing.user = "ann\nx";
    ASSERT_TRUE(saveMailAccount(folder.filePath("EMailAcct.Ini"), a));
    const auto back = loadMailAccount(folder.filePath("EMailAcct.Ini"), a.address);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->name, "Ann  Evil");
    EXPECT_EQ(back->outgoing.user, "ann x");
    EXPECT_EQ(back->incoming, sample().incoming);
}

TEST(MailAccountFileTest, DamagedOrShortFilesKeepTheDefaults)
{
    const struct
    {
        QStringList lines;
        int outPort;
        MailSecurity outSecurity;
        IncomingProtocol protocol;
        int inPort;
    } cases[] = {
        {{}, 587, MailSecurity::StartTls, IncomingProtocol::Imap, 993},
        {{"Ann", "smtp.x", "seventy", "SSL"}, 587, MailSecurity::StartTls, IncomingProtocol::Imap, 993},
        {{"Ann", "smtp.x", "0", "none", "ann", "pop3"}, 587, MailSecurity::None, IncomingProtocol::Pop3, 995},
        {{"Ann", "smtp.x", "2525", "tls", "ann", "IMAP", "imap.x", "99999", "STARTTLS"},
         2525,
         MailSecurity::Tls,
         IncomingProtocol::Imap,
         993},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.join("|").toStdString());
        const MailAccount a = mailAccountFromLines(c.lines);
        EXPECT_EQ(a.outgoing.port, c.outPort);
        EXPECT_EQ(a.outgoing.security, c.outSecurity);
        EXPECT_EQ(a.incomingProtocol, c.protocol);
        EXPECT_EQ(a.incoming.port, c.inPort);
    }
}

// A usual port for one choice is swapped for the usual port of the new choice, and an empty field
// gets one too; any other port is kept. For example, outgoing 587 with TLS chosen becomes 465, and
// POP3 110 with TLS becomes 995.
TEST(MailAccountFileTest, UsualPortsFollowTheChoiceButTypedPortsStay)
{
    const struct
    {
        const char* port;
        bool outgoing;
        IncomingProtocol protocol;
        MailSecurity security;
        const char* expected;
    } cases[] = {
        {"587", true, IncomingProtocol::Imap, MailSecurity::Tls, "465"},
        {"465", true, IncomingProtocol::Imap, MailSecurity::StartTls, "587"},
        {"", true, IncomingProtocol::Imap, MailSecurity::None, "587"},
        {"993", false, IncomingProtocol::Imap, MailSecurity::StartTls, "143"},
        {"143", false, IncomingProtocol::Pop3, MailSecurity::StartTls, "110"},
        {"110", false, IncomingProtocol::Pop3, MailSecurity::Tls, "995"},
        {"2525", true, IncomingProtocol::Imap, MailSecurity::Tls, "2525"},
        {"10993", false, IncomingProtocol::Pop3, MailSecurity::Tls, "10993"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(presetPort(c.port, c.outgoing, c.protocol, c.security), c.expected) << c.port;
}

TEST(MailAccountFileTest, FaultsNameTheFieldToMend)
{
    MailAccount good = sample();
    // Cleared because a certificate path that cannot be read is itself a fault (checked below),
    // and the sample's path is not created here.
    good.extraCertificateFile.clear();
    EXPECT_EQ(mailAccountFault(good), QString());
    MailAccount a = good;
    a.address = "ann at example";
    EXPECT_TRUE(mailAccountFault(a).contains("ann at example"));
    a = good;
    a.outgoing.host = " ";
    EXPECT_EQ(mailAccountFault(a), "Enter the name of the outgoing (SMTP) server.");
    a = good;
    a.incoming.port = 70000;
    EXPECT_EQ(mailAccountFault(a), "The port of the incoming server must be a number from 1 to 65535.");
    a = good;
    a.extraCertificateFile = "/nonexistent/ca.pem";
    EXPECT_EQ(mailAccountFault(a), "The certificate file /nonexistent/ca.pem cannot be read.");
    EXPECT_TRUE(mailAccountIsSet(good));
    // The default account counts as not set, which is what makes the program ask for one.
    EXPECT_FALSE(mailAccountIsSet(defaultMailAccount()));
}

} // namespace
