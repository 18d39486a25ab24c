// One main for every test executable: a Qt application object (offscreen unless a
// platform was chosen) around GoogleTest, so that tests may use fonts, painters,
// timers and signal waits.
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#ifdef LUMORA_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

// What a test executable must set before the application object exists (the web engine's
// shared OpenGL contexts, for one); defined by the executables that need it.
extern "C" void lumoraBeforeApplication() __attribute__((weak));

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Keep every test away from the user's own settings, caches and thumbnails.
    QTemporaryDir home;
    if (qEnvironmentVariableIsEmpty("LUMORA_TEST_KEEP_XDG")) {
        const QString root = home.path();
        for (const char* sub : {"runtime", "cache", "data", "config"})
            QDir(root).mkpath(QString::fromLatin1(sub));
        QFile::setPermissions(root + "/runtime",
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + "/runtime"));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(root + "/cache"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(root + "/data"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + "/config"));
    }
    if (lumoraBeforeApplication)
        lumoraBeforeApplication();
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
