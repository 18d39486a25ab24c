// SANE with no backend configured: an empty dll.conf (SANE reads its folder once per process,
// hence an executable of its own).
#include "platform/sane/sanescanner.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(SaneScannerWithoutBackends, ListsNoDeviceAndNoError)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    QFile dll(config.filePath("dll.conf"));
    ASSERT_TRUE(dll.open(QIODevice::WriteOnly));
    dll.close();
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(config.path()));

    platform::SaneScanner scanner;
    QSignalSpy listed(&scanner, &platform::Scanner::devicesListed);
    scanner.listDevices();
    ASSERT_TRUE(listed.wait(10000));
    EXPECT_TRUE(listed.at(0).at(0).value<QList<platform::ScannerDevice>>().isEmpty());
    EXPECT_EQ(listed.at(0).at(1).toString(), QString());
}
