// Entry point of the tests that drive real windows: one QApplication for the whole run, and
// a configuration folder and a state folder of the run's own, so that no setting or
// recovery file of the user's reaches a test (and no test changes the user's). The programs
// the tests start inherit them; a child started with KAVREL_TEST_SHARED_STATE set keeps the
// state folder it was given, so that it can leave recovery files for its parent.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir configuration;
    if (!configuration.isValid())
        return 1;
    qputenv("XDG_CONFIG_HOME", configuration.path().toLocal8Bit());
    const QTemporaryDir state;
    if (!state.isValid())
        return 1;
    if (!qEnvironmentVariableIsSet("KAVREL_TEST_SHARED_STATE"))
        qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
