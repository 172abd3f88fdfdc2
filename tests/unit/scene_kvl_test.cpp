// The kvl contract: script lines, output format, error reporting and exit statuses.
#include "support/kvl_runner.h"
#include "support/scene_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using kvl_test::KvlRun;

// Runs kvl with `arguments` in the test's own folder, with `input` on standard input.
KvlRun kvl(const std::vector<std::string>& arguments, const std::string& input = "") {
    // The name of the running test goes into the folder's name, which keeps the tests apart.
    // current_test_info() is null outside a running test, so this helper may only be called from a
    // test body.
    return kvl_test::runKvl(std::string("scene_kvl_") +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                            arguments, input);
}

// Vertices are picked in the order 2, 0, 1, and the face keeps that order: it prints as "corners 3
// 2 0 1", the count first. The blue of 300 is above a byte on purpose: it prints as 300 while the
// scene is in memory and as 44 (300 - 256) after a save and a load.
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
         "kvl: line 1: word 3 \"2,5\" is not a number; usage: moveSelection DX DY DZ\n"},
        {"not a finite number", "appendVertex 1 inf 3\n", 2, "",
         "kvl: line 1: word 3 \"inf\" is not a finite number; usage: appendVertex X Y Z\n"},
        {"a number beyond the doubles", "\tcopySelection 0 0 1e999\n", 2, "",
         "kvl: line 1: word 4 \"1e999\" is out of range; usage: copySelection DX DY DZ\n"},
        {"not a whole number", "appendVertex 0 0 0\ntoggleVertexSelection 0.0\n", 2, "",
         "kvl: line 2: word 2 \"0.0\" is not a whole number; usage: toggleVertexSelection I\n"},
        {"a whole number beyond int", "setSelectedFacesColour 1 2 99999999999\n", 2, "",
         "kvl: line 1: word 4 \"99999999999\" is out of range; usage: setSelectedFacesColour R G "
         "B\n"},
        {"an empty quoted word", "selectFace \"\"\n", 2, "",
         "kvl: line 1: word 2 \"\" is not a whole number; usage: selectFace I\n"},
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
        const KvlRun run = kvl({"run"}, c.script);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
        // A lone dash names standard input, so it must print the same as a run without a SCRIPT
        // argument.
        const KvlRun fromDash = kvl({"run", "-"}, c.script);
        EXPECT_EQ(fromDash.out, run.out);
    }
}

// `text` as one quoted script word.
std::string scriptWord(const std::string& text) {
    std::string word = "\"";
    for (const char c : text) {
        // These two characters are the ones a backslash escapes inside quotes. Left bare, a quote
        // would close the word early, and a backslash before a quote would swallow it: a "b".KVL
        // has to become "a \"b\".KVL".
        if (c == '"' || c == '\\')
            word += '\\';
        word += c;
    }
    return word + '"';
}

TEST(Kvl, QuotedWordsHoldBlanksQuotesAndBackslashes) {
    struct Case {
        const char* name;
        std::string script;
        const char* file; // the file the script saved, if any
        int status;
        std::string err;
    };
    // Quoting starts only when a quote is the first character of a word; further in, quotes and
    // backslashes are plain characters. Inside quotes a backslash escapes a quote or another
    // backslash and otherwise stays, so x\y\n keeps both of its backslashes. A quoted word must
    // close on its own line and be followed by a blank or the line's end. Quotes do not change
    // what a word means: "1" is still a number and "newScene" still a command, while "new Scene"
    // is one unknown name.
    const Case cases[] = {
        {"blanks", "appendVertex 1 2 3\nsave \"a b.KVL\"\nnewScene\nload   \"a b.KVL\"\t\n",
         "a b.KVL", 0, ""},
        {"escapes", std::string(R"(save "q\"uote \\back.KVL")") + "\n", "q\"uote \\back.KVL", 0,
         ""},
        {"other backslashes stand for themselves", std::string(R"(save "x\y\n.KVL")") + "\n",
         "x\\y\\n.KVL", 0, ""},
        {"a quote inside a plain word is a character", "save a\"b\\\".KVL\n", "a\"b\\\".KVL", 0,
         ""},
        {"quoted numbers", "appendVertex \"1\" \"2\" \"3\"\nsave n.KVL\n", "n.KVL", 0, ""},
        {"no closing quote", "save \"a b.KVL\nsave c.KVL\n", nullptr, 2,
         "kvl: line 1: word 2: no closing quote\n"},
        {"an escaped quote closes nothing", "save \"a\\\"\n", nullptr, 2,
         "kvl: line 1: word 2: no closing quote\n"},
        {"text after the closing quote", "newScene\nsave \"a\"b.KVL\n", nullptr, 2,
         "kvl: line 2: word 2: text right after the closing quote\n"},
        {"a quoted command name", "\"newScene\"\n\"new Scene\"\n", nullptr, 2,
         "kvl: line 2: unknown command new Scene\n"},
        {"a comment may hold anything", "  # say \"hello\nsave c.KVL\n", "c.KVL", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KvlRun run = kvl({"run"}, c.script);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(run.folder))
            if (entry.path().extension() == ".KVL")
                files.push_back(entry.path().filename().string());
        // The list must match exactly, so a file left by an earlier case would fail it too. A null
        // file means that nothing was saved, not even by a good line after the faulty one, such as
        // "save c.KVL" after the missing quote.
        EXPECT_EQ(files, c.file ? std::vector<std::string>{c.file} : std::vector<std::string>{});
    }
}

TEST(Kvl, InfoPrintsALoadedFileOrRefusesIt) {
    // Blanks, an accent and a quote on the way, wherever the build tree is.
    const std::filesystem::path folder = scene_test::freshFolder("scene_kvl_mes scènes") / "l'a";
    // Saving does not create folders: a save into a missing one fails with status 1, so the path
    // has to exist first.
    std::filesystem::create_directories(folder);
    const std::string saved = (folder / "a \"b\".KVL").string();
    // Inside a script the path needs quoting and escapes; as an argument of info, below, it is
    // passed as it stands.
    const KvlRun save = kvl({"run"}, "generateGrid\nsave " + scriptWord(saved) + "\n");
    ASSERT_EQ(save.status, 0) << save.err;
    const KvlRun info = kvl({"info", saved});
    EXPECT_EQ(info.status, 0) << info.err;
    // The 13 characters take in the line's end, so a count such as 2250 would not match.
    EXPECT_EQ(info.out.substr(0, 13), "vertices 225\n");
    // The same message as for a failed load in a script, but here nothing is left to run, so
    // standard output stays empty.
    const KvlRun refused = kvl({"info", "missing.KVL"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err,
              "Erreur lors du chargement du Fichier!\nmissing.KVL : Ce fichier n'existe pas.\n");
}

TEST(Kvl, TheDemoRunsFromAnyFolder) {
    // kvl runs in the test's own folder, so the script is named by its place in the source tree,
    // joined on as string literals.
    const KvlRun run = kvl({"run", KAVREL_SOURCE_DIR "/examples/demo.kvls"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.substr(0, 13), "vertices 225\n");
    // The line breaks on both sides make this match a whole line and not the tail of another
    // count.
    EXPECT_NE(run.out.find("\nfaces 393\n"), std::string::npos) << run.out;
}

TEST(Kvl, HelpListsEveryCommandAndBadUsageIsStatus2) {
    const KvlRun help = kvl({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("\n  setSelectedFacesColour R G B\n"), std::string::npos);
    EXPECT_NE(help.out.find("\n  print\n"), std::string::npos);
    EXPECT_NE(help.out.find("\nVIEW is top, bottom, left, right, front or back,\nor its number "
                            "1 to 6 in that order; render also takes perspective.\n"),
              std::string::npos)
        << help.out;
    const KvlRun h = kvl({"-h"});
    EXPECT_EQ(h.status, 0);
    EXPECT_EQ(h.out, help.out);
    EXPECT_EQ(kvl({"--version"}).status, 0);
    // Follows every complaint about the arguments themselves. A script that cannot be read gets
    // only its own message, since the command line was well formed.
    const std::string usage =
        "kvl: usage: kvl info FILE | kvl run [SCRIPT] | kvl convert IN OUT [OPTIONS] | kvl "
        "--help | kvl --version\n";
    struct Case {
        std::vector<std::string> arguments;
        std::string err;
    };
    // An unknown word counts as an option when it starts with dashes and as a command otherwise.
    // An empty argument is a command with an empty name, which is why its message ends in a blank.
    const Case cases[] = {
        {{}, usage},
        {{""}, "kvl: unknown command \n" + usage},
        {{"frobnicate"}, "kvl: unknown command frobnicate\n" + usage},
        {{"--frob"}, "kvl: unknown option --frob\n" + usage},
        {{"-h", "x"}, "kvl: -h takes no arguments\n" + usage},
        {{"--version", "x"}, "kvl: --version takes no arguments\n" + usage},
        {{"info"}, "kvl: info takes one FILE\n" + usage},
        {{"run", "a", "b"}, "kvl: run takes at most one SCRIPT\n" + usage},
        {{"run", "missing.kvls"}, "kvl: cannot read missing.kvls\n"},
        // A folder opens as a stream but is no script.
        {{"run", "."}, "kvl: cannot read .\n"},
    };
    for (const Case& c : cases) {
        const KvlRun run = kvl(c.arguments);
        EXPECT_EQ(run.status, 2) << c.err;
        // Errors go to standard error alone, so whoever reads the output of kvl never finds a
        // message mixed into it.
        EXPECT_EQ(run.out, "") << c.err;
        EXPECT_EQ(run.err, c.err);
    }
}

} // namespace
