#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>
#include <unistd.h>

namespace testsupport {

// Root reads a mode-000 file and writes into a read-only folder, so a case about files the user
// may not touch runs again as nobody (through setpriv), in a child process of this executable
// limited to that case. True when the case ran in the child (its result is this case's result);
// false when this process is not root and runs the case itself.
inline bool rerunAsNobody()
{
    if (::geteuid() != 0)
        return false;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QString("--gtest_filter=%1.%2").arg(info->test_suite_name(), info->name());
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start("setpriv", {"--reuid=nobody", "--regid=nogroup", "--clear-groups", "--",
                            QCoreApplication::applicationFilePath(), filter});
    if (!child.waitForFinished(60000)) {
        ADD_FAILURE() << "the case did not end as nobody: " << child.errorString().toStdString();
        child.kill();
        return true;
    }
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // A filter that matched nothing would pass without running anything.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    return true;
}

} // namespace testsupport
