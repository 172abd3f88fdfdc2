// The file dialogs read in French throughout, whatever the desktop's language (the tests
// run in the C locale): the file list's sizes, types and dates as well as Qt's own texts.
#include "editor/frame_procedure.h"
#include "editor/recent_files.h"
#include "platform/startup.h"
#include "support/dialogs_modal.h"
#include "support/editor_session.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTreeView>

#include <gtest/gtest.h>

#include <map>

using namespace editor_test;

namespace {

// Row texts of the dialog's detailed list, by name.
std::map<QString, QStringList> listedRows(QFileDialog* dialog) {
    std::map<QString, QStringList> rows;
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (view == nullptr || view->model() == nullptr)
        return rows;
    const QAbstractItemModel* model = view->model();
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row) {
        QStringList columns;
        // Column 0 is the name and becomes the key, so in the stored list index 0 is the size, 1
        // the type and 2 the date.
        for (int column = 1; column < model->columnCount(root); ++column)
            columns << model->index(row, column, root).data().toString();
        rows[model->index(row, 0, root).data().toString()] = columns;
    }
    return rows;
}

TEST(FileDialogLanguage, TheOpenDialogListsSizesTypesAndDatesInFrench) {
    ASSERT_TRUE(platform::loadFrenchTranslations());
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir("dossier"));
    QFile file(QDir(folder.path()).filePath("maison.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 2000 bytes are 2000 / 1024 = 1.953 KiB, shown with a decimal comma as 1,95 Kio.
    file.write(QByteArray(2000, 'x'));
    file.close();
    QFile small(QDir(folder.path()).filePath("petit.txt"));
    ASSERT_TRUE(small.open(QIODevice::WriteOnly));
    small.write("ab");
    small.close();
    // The expected date is built with an explicit French locale, since the default one here is C.
    // It is read after the file is closed, when its time no longer changes.
    const QString modified = QLocale(QLocale::French, QLocale::France)
                                 .toString(QFileInfo(file).lastModified(), QLocale::ShortFormat);

    EditorSession session;
    // The step below never sets a folder: the dialog has to open here by itself, through the last
    // folder used.
    setLastFileFolder(folder.path().toStdString());
    std::map<QString, QStringList> rows;
    QStringList headers;
    QStringList buttons;
    ModalScript script;
    script.then(onModal<QFileDialog>([&](QFileDialog* dialog) {
        dialog->setViewMode(QFileDialog::Detail);
        // A filter on the scene extension would hide both text files.
        dialog->selectNameFilter(dialog->nameFilters().last()); // "Tous les fichiers"
        rows = listedRows(dialog);
        // Three entries are expected: the folder and two files. Headers and buttons are gathered
        // only past this point, so a try that returns false cannot add them twice.
        if (rows.size() < 3)
            return false; // the list is still being read
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        for (int column = 0; column < view->model()->columnCount(view->rootIndex()); ++column)
            headers << view->model()->headerData(column, Qt::Horizontal).toString();
        // The & that marks a button's shortcut letter is not part of the words compared.
        for (QAbstractButton* button :
             dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->buttons())
            buttons << button->text().remove('&');
        dialog->reject();
        return true;
    }));
    choose(LoadCommand);
    // Had the step never completed, the lists would be empty or partial and the checks below would
    // mislead.
    ASSERT_TRUE(script.finished());
    EXPECT_EQ(headers, (QStringList{"Nom", "Taille", "Type", "Dernière modification"}));
    EXPECT_EQ(buttons, (QStringList{"Ouvrir", "Annuler"}));
    // Stops here if the name is missing, since operator[] would quietly add an empty list for it.
    ASSERT_EQ(rows.count("maison.txt"), 1u);
    EXPECT_EQ(rows["maison.txt"], (QStringList{"1,95 Kio", "document texte brut", modified}));
    EXPECT_EQ(rows["petit.txt"].at(0), "2 octets");
    EXPECT_EQ(rows["dossier"].at(0), "");
    EXPECT_EQ(rows["dossier"].at(1), "Dossier");
}

} // namespace
