#include "platform/startup.h"

#include "platform/window.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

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

int runProgram(int& argc, char** argv, EntryPoint entry, const char* commandLine) {
    qtHandler = qInstallMessageHandler(startHandler);
    QApplication application(argc, argv);
    qInstallMessageHandler(qtHandler);
    // The program ends when its own loop does, not when Qt sees the last window close.
    QApplication::setQuitOnLastWindowClosed(false);
    loadFrenchTranslations();
    // The entry point's command line is writable, as the system's is.
    std::string line = commandLine != nullptr ? commandLine : "";
    return entry(processInstance(), nullptr, line.data(), SW_SHOWNORMAL);
}

namespace {

// Qt 6's file model names folders, drives and unknown files under a context that the
// installed catalogues predate; they hold the same texts under the file dialog's.
class IconProviderTexts : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        if (context == nullptr || std::string_view(context) != "QAbstractFileIconProvider")
            return QString();
        const QString text =
            QCoreApplication::translate("QFileDialog", sourceText, disambiguation, n);
        return text != QLatin1String(sourceText) ? text : QString();
    }

    bool isEmpty() const override { return false; }
};

} // namespace

bool loadFrenchTranslations() {
    static QPointer<QTranslator> loaded;
    if (loaded != nullptr)
        return true;
    if (QCoreApplication::instance() == nullptr)
        return false;
    // "qt" gathers every catalogue of Qt's own modules that is installed (qtbase,
    // qtdeclarative, qtmultimedia...); "qtbase" alone where it is missing.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::French), QStringLiteral("qt"), QStringLiteral("_"),
                          folder) &&
        !translator->load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                          folder)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    QCoreApplication::installTranslator(new IconProviderTexts(QCoreApplication::instance()));
    // The texts Qt makes from the locale (the file types' names, sizes and dates of the
    // file dialogs) in French too, whatever the desktop's language.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    loaded = translator;
    return true;
}

HINSTANCE processInstance() {
    static InstanceObject instance;
    return &instance;
}

} // namespace platform
