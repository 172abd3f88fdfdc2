// The program's entry point as a whole: start-up, the main loop and its exit code, and the
// desktop depth check on real X servers of 8, 16 and 24 bits (Xvfb).
#include "editor/startup.h"
#include "framework/app_window.h"
#include "platform/startup.h"
#include "support/dialogs_modal.h"
#include "support/editor_session.h"
#include "support/x_server.h"
#include "views/draw_surface.h"
#include "views/view_options.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>

using namespace platform;

namespace {

int runEntryPoint() {
    char noCommandLine[] = "";
    return WinMain(processInstance(), nullptr, noCommandLine, SW_SHOWNORMAL);
}

TEST(EditorExitTest, EscapeInTheFrameEndsTheProgramWithExitCodeZero) {
    if (qEnvironmentVariableIsSet("KAVREL_DEPTH_CHILD"))
        GTEST_SKIP() << "only the depth check runs in the child";
    bool pressed = false;
    // Once the loop waits for its first message, as a user would, the frame has the focus.
    QTimer::singleShot(50, [&pressed] {
        editor_test::mouse(QTest::MouseMove, frameWindow.hwnd, QPoint(20, 20));
        editor_test::key(frameWindow.hwnd, Qt::Key_Escape);
        pressed = true;
    });
    EXPECT_EQ(runEntryPoint(), 0);
    EXPECT_TRUE(pressed);
    EXPECT_EQ(quitRequested, 1);
    EXPECT_FALSE(IsWindow(frameWindow.hwnd));
    flushDeletedWindows();
}

// Runs in a child program on an X server of the depth given in KAVREL_DEPTH_CHILD.
TEST(EditorExitTest, DepthChild) {
    const QByteArray depth = qgetenv("KAVREL_DEPTH_CHILD");
    if (depth.isEmpty())
        GTEST_SKIP() << "runs as the child of DesktopDepthDecidesWhetherTheProgramStarts";
    if (depth == "8") {
        QString caption;
        QString text;
        ModalScript script;
        script.then(onModal<QMessageBox>([&](QMessageBox* box) {
            caption = box->windowTitle();
            text = box->text();
            box->accept();
            return true;
        }));
        EXPECT_EQ(runEntryPoint(), 0);
        EXPECT_EQ(frameWindow.hwnd, nullptr); // nothing was created
        EXPECT_EQ(caption, QStringLiteral("Attention..."));
        EXPECT_EQ(text, QStringLiteral("Vous devez configurer votre bureau avec 16 ou 24bits de "
                                       "profondeurs de couleur."));
        return;
    }
    // The 16-bit run ends by the frame's close box, the 24-bit one by Escape: both end 0.
    QTimer::singleShot(100, [depth] {
        if (depth == "16") {
            outerWidget(frameWindow.hwnd)->close();
            return;
        }
        editor_test::mouse(QTest::MouseMove, frameWindow.hwnd, QPoint(20, 20));
        editor_test::key(frameWindow.hwnd, Qt::Key_Escape);
    });
    EXPECT_EQ(runEntryPoint(), 0);
    EXPECT_EQ(desktopBitsPerPixel, depth.toInt());
    EXPECT_EQ(RulerColour, platform::packPixel(100, 100, 100, depth.toInt()));
}

// An Xvfb server of the given depth on a free display (it picks the number itself, so
// tests running at the same time do not collide), stopped with the object.
class XServer {
public:
    explicit XServer(const char* depth) {
        server.start(QStringLiteral("Xvfb"),
                     {QStringLiteral("-displayfd"), QStringLiteral("1"),
                      QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
                      QStringLiteral("0"),
                      QStringLiteral("800x600x%1").arg(QString::fromLatin1(depth))});
        if (server.waitForStarted() && server.waitForReadyRead())
            display = QStringLiteral(":") + QString::fromLatin1(server.readLine()).trimmed();
    }
    ~XServer() {
        server.terminate();
        server.waitForFinished();
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    QString display;

private:
    QProcess server;
};

TEST(EditorExitTest, DesktopDepthDecidesWhetherTheProgramStarts) {
    if (qEnvironmentVariableIsSet("KAVREL_DEPTH_CHILD"))
        GTEST_SKIP();
    KAVREL_NEED_XVFB();
    for (const char* depth : {"8", "16", "24"}) {
        SCOPED_TRACE(depth);
        XServer server(depth);
        ASSERT_FALSE(server.display.isEmpty());
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KAVREL_DEPTH_CHILD"), QString::fromLatin1(depth));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), server.display);
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=EditorExitTest.DepthChild")});
        ASSERT_TRUE(child.waitForFinished(60000));
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    }
}

} // namespace

namespace {

TEST(EditorExitTest, WithoutAWindowSystemTheProgramSaysSoAndEndsWithStatusOne) {
    if (qEnvironmentVariableIsSet("KAVREL_DEPTH_CHILD"))
        GTEST_SKIP();
    const QString program =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../src/kavrel");
    if (!QFileInfo::exists(program))
        GTEST_SKIP() << "the editor is not built next to the tests";
    QProcess editor;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    editor.setProcessEnvironment(environment);
    editor.start(program, {});
    ASSERT_TRUE(editor.waitForFinished(30000));
    EXPECT_EQ(editor.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(editor.exitCode(), 1);
    EXPECT_TRUE(QString::fromLocal8Bit(editor.readAllStandardError())
                    .contains(QString::fromUtf8("impossible de joindre le système de fenêtres")));
}

} // namespace
