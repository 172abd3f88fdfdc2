// The scene file type the package gives the desktop (data/kavrel-scene.xml), as a desktop
// program's MIME database reads it: by the name's extension and by the signature at the
// start of the file.
#include "scene/scene_file.h"
#include "support/scene_support.h"

#include <QFile>
#include <QMimeDatabase>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

TEST(DesktopSceneTypeTest, TheTypeIsFoundByTheNameAndByTheSignature) {
    // A data folder holding only the package's type, before the database is first used.
    const std::filesystem::path data = scene_test::freshFolder("desktop_scene_type_data");
    std::filesystem::create_directories(data / "mime" / "packages");
    std::filesystem::copy_file(std::filesystem::path(KAVREL_SOURCE_DIR) / "data" /
                                   "kavrel-scene.xml",
                               data / "mime" / "packages" / "kavrel.xml");
    qputenv("XDG_DATA_DIRS", QByteArray::fromStdString(data.string()));
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString((data / "home").string()));

    std::vector<std::uint8_t> scene(SceneSignature, SceneSignature + SceneSignatureLength);
    scene.insert(scene.end(), {1, 0, 0, 0, 0, 0, 0, 0, 0}); // version 1, no vertex, no face
    const std::vector<std::uint8_t> other = {'h', 'e', 'l', 'l', 'o', '\n'};
    const std::filesystem::path folder = scene_test::freshFolder("desktop_scene_type_files");
    const struct {
        const char* name;
        const std::vector<std::uint8_t>& bytes;
        bool scene;
    } cases[] = {
        {"upper.KVL", scene, true},    {"lower.kvl", scene, true},
        {"no_extension", scene, true}, // the signature alone
        {"named.KVL", other, true},    // the name alone
        {"other", other, false},
    };
    const QMimeDatabase database;
    ASSERT_TRUE(database.mimeTypeForName(QStringLiteral("application/x-kavrel-scene")).isValid());
    for (const auto& file : cases) {
        SCOPED_TRACE(file.name);
        scene_test::writeFileBytes(folder / file.name, file.bytes);
        const QString found =
            database.mimeTypeForFile(QString::fromStdString((folder / file.name).string())).name();
        EXPECT_EQ(found == QStringLiteral("application/x-kavrel-scene"), file.scene)
            << found.toStdString();
    }
}

} // namespace
