// The kvl contract: script lines, output format, error reporting and exit statuses.
#include "support/kvl_runner.h"
#include "support/scene_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using kvl_test::KvlRun;

// Runs kvl with `arguments` in the test's own folder, with `input` on standard input.
KvlRun kvl(const std::string& arguments, const std::string& input = "") {
    return kvl_test::runKvl(std::string("scene_kvl_") +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                            arguments, input);
}

constexpr const char* Triangle = "appendVertex 0 0 0\n"
                                 "appendVertex 0.1 -2 1e3\n"
                                 "appendVertex 0 0 1\n"
                                 "toggleVertexSelection 2\n"
                                 "toggleVertexSelection 0\n"
                                 "toggleVertexSelection 1\n"
                                 "createFaceFromSelection\n"
                                 "selectFace 0\n"
                                 "setSelectedFacesColour 33 45 300\n";

struct ScriptCase {
    const char* name;
    std::string script;
    int status;
    std::string out;
    std::string err;
};

TEST(Kvl, RunsScriptsAsTheContractSays) {
    const ScriptCase cases[] = {
        {"empty scene", "print\n", 0, "vertices 0\nfaces 0\nvertexSelection 0\nfaceSelection 0\n",
         ""},
        {"print format", std::string(Triangle) + "print\n", 0,
         "vertices 3\n"
         "vertex 0 0 0 0 hidden 0 state 2\n"
         "vertex 1 0.100000001 -2 1000 hidden 0 state 2\n"
         "vertex 2 0 0 1 hidden 0 state 2\n"
         "faces 1\n"
         "face 0 colour 33 45 300 normal -0.998752 -0.049938 -0.000000 corners 3 2 0 1\n"
         "vertexSelection 3 2 0 1\n"
         "faceSelection 1 0\n",
         ""},
        {"comments, blanks and tabs", "# a comment\n\n   \n\tappendVertex\t1  2 3\nprint\n", 0,
         "vertices 1\nvertex 0 1 2 3 hidden 0 state 1\nfaces 0\nvertexSelection 0\n"
         "faceSelection 0\n",
         ""},
        {"unknown command stops the run", "newScene\n# two\nfrobnicate 3\nprint\n", 2, "",
         "kvl: line 3: unknown command frobnicate\n"},
        {"wrong arguments", "appendVertex 1 2\nprint\n", 2, "",
         "kvl: line 1: usage: appendVertex X Y Z\n"},
        {"not a number", "moveSelection 1 2,5 3\n", 2, "",
         "kvl: line 1: usage: moveSelection DX DY DZ\n"},
        {"not a finite number", "appendVertex 1 inf 3\n", 2, "",
         "kvl: line 1: usage: appendVertex X Y Z\n"},
        {"index outside its table", "appendVertex 0 0 0\ntoggleVertexSelection 1\n", 2, "",
         "kvl: line 2: vertex 1 outside 0..0\n"},
        {"a failed load goes on", "load missing.KVL\nprint\n", 1,
         "vertices 0\nfaces 0\nvertexSelection 0\nfaceSelection 0\n",
         "Erreur lors du chargement du Fichier!\nmissing.KVL : Ce fichier n'existe pas.\n"},
        {"a failed save goes on", "save no/such/folder/x.KVL\nsave x.KVL\nload x.KVL\n", 1, "",
         "Erreur lors de la sauvegarde du Fichier!\nno/such/folder/x.KVL : Le dossier n'existe "
         "pas.\n"},
        {"usage error after a failure", "load missing.KVL\nselectFace 0\n", 2, "",
         "Erreur lors du chargement du Fichier!\nmissing.KVL : Ce fichier n'existe pas.\n"
         "kvl: line 2: face 0 outside an empty table\n"},
        {"save and load round trip",
         std::string(Triangle) + "save t.KVL\nnewScene\nload t.KVL\nprint\n", 0,
         "vertices 3\n"
         "vertex 0 0 0 0 hidden 0 state 1\n"
         "vertex 1 0.100000001 -2 1000 hidden 0 state 1\n"
         "vertex 2 0 0 1 hidden 0 state 1\n"
         "faces 1\n"
         "face 0 colour 33 45 44 normal -0.998752 -0.049938 -0.000000 corners 3 2 0 1\n"
         "vertexSelection 0\n"
         "faceSelection 0\n",
         ""},
    };
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.name);
        const KvlRun run = kvl("run", c.script);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
        const KvlRun fromDash = kvl("run -", c.script);
        EXPECT_EQ(fromDash.out, run.out);
    }
}

TEST(Kvl, InfoPrintsALoadedFileOrRefusesIt) {
    const std::string triangle = scene_test::freshFolder("scene_kvl_triangle") / "t.KVL";
    ASSERT_EQ(kvl("run", "generateGrid\nsave " + triangle + "\n").status, 0);
    const KvlRun info = kvl("info " + triangle);
    EXPECT_EQ(info.status, 0);
    EXPECT_EQ(info.out.substr(0, 13), "vertices 225\n");
    const KvlRun refused = kvl("info missing.KVL");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err,
              "Erreur lors du chargement du Fichier!\nmissing.KVL : Ce fichier n'existe pas.\n");
}

TEST(Kvl, HelpListsEveryCommandAndBadUsageIsStatus2) {
    const KvlRun help = kvl("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("\n  setSelectedFacesColour R G B\n"), std::string::npos);
    EXPECT_NE(help.out.find("\n  print\n"), std::string::npos);
    EXPECT_EQ(kvl("--version").status, 0);
    EXPECT_EQ(kvl("").status, 2);
    EXPECT_EQ(kvl("frobnicate").status, 2);
    EXPECT_EQ(kvl("run missing.kvls").status, 2);
    const KvlRun folder = kvl("run .");
    EXPECT_EQ(folder.status, 2) << "a folder is no script";
    EXPECT_EQ(folder.err, "kvl: cannot read .\n");
}

} // namespace
