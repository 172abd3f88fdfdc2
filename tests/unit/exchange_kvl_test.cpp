// kvl's import, export and convert as a user runs them.
#include "support/kvl_runner.h"
#include "support/scene_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using kvl_test::runKvl;

// Faces facing both ways and of several colours, away from the view's centre so that a
// mirror image would differ.
constexpr const char* SceneScript = R"(generateGrid
appendVertex -4 -3 1
appendVertex 1 -3 3
appendVertex 3 2 0
appendVertex -2 4 -2
appendVertex 5 -1 -4
toggleVertexSelection 225
toggleVertexSelection 226
toggleVertexSelection 227
toggleVertexSelection 228
createFaceFromSelection
clearVertexSelection
toggleVertexSelection 229
toggleVertexSelection 227
toggleVertexSelection 226
createFaceFromSelection
clearVertexSelection
toggleVertexSelection 226
toggleVertexSelection 227
toggleVertexSelection 229
createFaceFromSelection
clearVertexSelection
selectFace 393
selectFace 5
selectFace 6
selectFace 40
setSelectedFacesColour 200 30 30
clearFaceSelection
)";

// Each format goes through the whole cycle in a single kvl run, and the two pictures are compared
// byte for byte. That works only because rendering the same scene twice gives identical PNG bytes.
TEST(ExchangeKvl, ExportedThenImportedMeshRendersAsTheOriginal) {
    for (const std::string format : {"obj", "ply", "off", "stl", "gltf", "glb"}) {
        SCOPED_TRACE(format);
        // newScene stands between export and import so that the second picture can come only from
        // the exported file, not from geometry left over in the scene.
        const std::string script = std::string(SceneScript) + "render perspective before.png\n" +
                                   "export m." + format + "\nnewScene\nimport m." + format +
                                   "\nrender perspective after.png\n";
        const auto run = runKvl("exchange_kvl_render_" + format, {"run", "-"}, script);
        ASSERT_EQ(run.status, 0) << run.err;
        const auto before = scene_test::readFileBytes(run.folder / "before.png");
        const auto after = scene_test::readFileBytes(run.folder / "after.png");
        // Two empty reads would compare equal, so the first picture must hold bytes before the
        // comparison below means anything.
        ASSERT_FALSE(before.empty());
        // STL loses the colours, so only its picture of one colour would match.
        if (format != "stl")
            EXPECT_TRUE(before == after);
        else
            EXPECT_FALSE(before == after);
    }
}

// The first run saves m.kvl, and the later runs have names of their own, so they reach that file
// and leave their results by full paths into the first run's folder.
TEST(ExchangeKvl, RawAxesMirrorThePictureAndConvertRefusalsLeaveNoOutput) {
    const std::string script =
        std::string(SceneScript) + "render perspective before.png\n" + "save m.kvl\n";
    auto run = runKvl("exchange_kvl_convert", {"run", "-"}, script);
    ASSERT_EQ(run.status, 0) << run.err;
    // Copied out now because run is assigned again by every later step.
    const auto folder = run.folder;
    const auto inFolder = [&folder](const char* name) { return (folder / name).string(); };
    // No --format is given here, so the upper-case .OBJ must be recognised as a known extension.
    run = runKvl("exchange_kvl_convert_1",
                 {"convert", inFolder("m.kvl"), inFolder("raw.OBJ"), "--raw-axes"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The import uses the default axes while the file was written with raw ones. The two no longer
    // cancel out, and the picture changes.
    run = runKvl("exchange_kvl_convert_2", {"run", "-"},
                 "import " + inFolder("raw.OBJ") + "\nrender perspective " + inFolder("raw.png") +
                     "\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(scene_test::readFileBytes(folder / "before.png") ==
                 scene_test::readFileBytes(folder / "raw.png"));

    // --format names the side without a known extension.
    run = runKvl("exchange_kvl_convert_3",
                 {"convert", inFolder("m.kvl"), inFolder("out.data"), "--format", "off"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::ifstream off(folder / "out.data");
    std::string first;
    std::getline(off, first);
    EXPECT_EQ(first, "OFF");

    // 1e39 is beyond the largest float, about 3.4e38, so the import must fail. The temporary
    // stream closes at the end of this statement, which puts the line on disk before kvl starts.
    std::ofstream(folder / "bad.obj") << "v 1 2 1e39\n";
    run = runKvl("exchange_kvl_convert_4", {"convert", inFolder("bad.obj"), inFolder("x.ply")});
    // A file that cannot be imported gives status 1, while an output format that cannot be told
    // from the command line gives status 2 below.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Erreur lors de l'importation du Fichier!"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder / "x.ply"));

    run = runKvl("exchange_kvl_convert_5", {"convert", inFolder("m.kvl"), inFolder("x.unknown")});
    EXPECT_EQ(run.status, 2);
    EXPECT_FALSE(std::filesystem::exists(folder / "x.unknown"));
}

} // namespace
