#include "platform/startup.h"

#include "platform/window.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace platform {

struct InstanceObject {};

int runProgram(int& argc, char** argv, EntryPoint entry) {
    QApplication application(argc, argv);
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
