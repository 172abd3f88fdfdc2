#include "platform/common_dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMessageBox>

#include <cassert>
#include <cstring>
#include <string_view>

namespace platform {
namespace {

// The file list as the program's language writes it: Qt's file model writes sizes and
// dates in the system's language (the desktop's, often English), while every other text
// of the dialog follows the program's translations and default locale (French).
class FrenchFileList : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || files == nullptr || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case SizeColumn:
            return files->isDir(source) ? QString()
                                        : QLocale().formattedDataSize(files->size(source));
        case DateColumn:
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }

private:
    static constexpr int SizeColumn = 1;
    static constexpr int DateColumn = 3;
};

// Refuses, before the dialog closes, the names the caller could not use: one too long
// for its buffer, or one in a folder that does not exist when the folder must exist.
// The file dialog checks existence of the file itself (ExistingFile mode).
class FileDialog : public QFileDialog {
public:
    FileDialog(DWORD recordFlags, DWORD nameBytes) : flags(recordFlags), maxBytes(nameBytes) {}

    void accept() override {
        const QStringList files = selectedFiles();
        if (files.isEmpty()) {
            QFileDialog::accept();
            return;
        }
        const QFileInfo info(files.first());
        if (info.isDir()) {
            QFileDialog::accept(); // opens the folder
            return;
        }
        if (static_cast<DWORD>(QFile::encodeName(info.absoluteFilePath()).size()) >= maxBytes) {
            refuse(
                QString::fromUtf8("Le nom du fichier est trop long (%1 caractères au plus) :\n%2")
                    .arg(maxBytes - 1)
                    .arg(info.absoluteFilePath()));
            return;
        }
        if ((flags & OFN_PATHMUSTEXIST) && !info.absoluteDir().exists()) {
            refuse(QString::fromUtf8("Le dossier n'existe pas :\n%1").arg(info.absolutePath()));
            return;
        }
        QFileDialog::accept();
    }

private:
    void refuse(const QString& text) {
        QMessageBox::warning(this, windowTitle(), text, QMessageBox::Ok);
    }

    DWORD flags;
    DWORD maxBytes;
};

// The description and patterns of each pair, as Qt writes a name filter.
QStringList nameFilters(const char* list) {
    QStringList filters;
    if (list == nullptr)
        return filters;
    while (*list != '\0') {
        const std::string_view description(list);
        list += description.size() + 1;
        const std::string_view patterns(list);
        list += patterns.size() + 1;
        QString joined = QString::fromUtf8(patterns.data(), qsizetype(patterns.size()));
        joined.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << QStringLiteral("%1 (%2)").arg(
            QString::fromUtf8(description.data(), qsizetype(description.size())), joined);
        if (patterns.empty())
            break;
    }
    return filters;
}

BOOL runFileDialog(OPENFILENAMEA* record, bool save) {
    assert(record != nullptr && record->lpstrFile != nullptr && record->nMaxFile > 0);
    assert(record->hwndOwner == nullptr);

    FileDialog dialog(record->Flags, record->nMaxFile);
    dialog.setObjectName(save ? QStringLiteral("GetSaveFileNameA")
                              : QStringLiteral("GetOpenFileNameA"));
    // Qt's own dialog everywhere, so the filters and the checks above behave the same on
    // every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new FrenchFileList(&dialog));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setWindowTitle(QString::fromUtf8(record->lpstrTitle ? record->lpstrTitle : ""));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode((!save && (record->Flags & OFN_FILEMUSTEXIST)) ? QFileDialog::ExistingFile
                                                                      : QFileDialog::AnyFile);
    if (!save || !(record->Flags & OFN_OVERWRITEPROMPT))
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Names match the patterns in any letter case, "*.KVL" finding "maison.kvl" too.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);

    const QStringList filters = nameFilters(record->lpstrFilter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        const qsizetype first = record->nFilterIndex == 0 ? 0 : qsizetype(record->nFilterIndex) - 1;
        dialog.selectNameFilter(filters.at(first < filters.size() ? first : 0));
    }
    if (record->lpstrInitialDir != nullptr)
        dialog.setDirectory(QString::fromUtf8(record->lpstrInitialDir));
    if (record->lpstrFile[0] != '\0')
        dialog.selectFile(QString::fromUtf8(record->lpstrFile));

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return FALSE;

    const QByteArray path =
        QFile::encodeName(QFileInfo(dialog.selectedFiles().first()).absoluteFilePath());
    if (static_cast<DWORD>(path.size()) >= record->nMaxFile)
        return FALSE; // refused by the dialog already; kept for safety
    std::memcpy(record->lpstrFile, path.constData(), std::size_t(path.size()) + 1);

    const std::string_view name(record->lpstrFile);
    const std::size_t slash = name.find_last_of('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t dot = name.find_last_of('.');
    record->nFileOffset = static_cast<WORD>(nameStart);
    record->nFileExtension =
        (dot == std::string_view::npos || dot < nameStart) ? 0 : static_cast<WORD>(dot + 1);
    const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
    if (chosen >= 0)
        record->nFilterIndex = static_cast<DWORD>(chosen + 1);
    return TRUE;
}

} // namespace

BOOL GetOpenFileNameA(OPENFILENAMEA* record) {
    return runFileDialog(record, false);
}

BOOL GetSaveFileNameA(OPENFILENAMEA* record) {
    return runFileDialog(record, true);
}

} // namespace platform
