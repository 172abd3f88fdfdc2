#include "platform/startup.h"

#include "platform/window.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>

namespace platform {

struct InstanceObject {};

namespace {

QtMessageHandler qtHandler = nullptr;

// While the QApplication is being made, a fatal message from Qt means that no window
// system could be reached: say so in the program's words and stop with status 1 rather
// than let Qt abort.
void startHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        if (qtHandler != nullptr)
            qtHandler(type, context, text);
        return;
    }
    std::fprintf(stderr, "%s\nkavrel : impossible de joindre le système de fenêtres.\n",
                 text.toLocal8Bit().constData());
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

int runProgram(int& argc, char** argv, EntryPoint entry) {
    qtHandler = qInstallMessageHandler(startHandler);
    QApplication application(argc, argv);
    qInstallMessageHandler(qtHandler);
    // The program ends when its own loop does, not when Qt sees the last window close.
    QApplication::setQuitOnLastWindowClosed(false);
    loadFrenchTranslations();
    char noCommandLine[] = "";
    return entry(processInstance(), nullptr, noCommandLine, SW_SHOWNORMAL);
}

bool loadFrenchTranslations() {
    static QPointer<QTranslator> loaded;
    if (loaded != nullptr)
        return true;
    if (QCoreApplication::instance() == nullptr)
        return false;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    loaded = translator;
    return true;
}

HINSTANCE processInstance() {
    static InstanceObject instance;
    return &instance;
}

} // namespace platform
