// The kvl commands of the orthographic views: their output, their errors and pictures
// that match the program's own.
#include "support/kvl_runner.h"
#include "support/pictures.h"
#include "support/scene_support.h"

#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using kvl_test::KvlRun;

// Runs `kvl run` on `script` in a folder of its own.
KvlRun kvlRun(const std::string& name, const std::string& script) {
    // The name is appended to a fixed prefix, so the cases of one table share a folder name:
    // "commands" gives views_kvl_commands for each of them.
    return kvl_test::runKvl("views_kvl_" + name, {"run"}, script);
}

// Runs one script per case and compares exit status, output and error text character by character.
// The statuses follow a pattern: 0 for a script that ran through, 2 for a command refused because
// of its words, 1 for a well-formed render whose picture could not be written.
TEST(ViewsKvl, CommandsPrintAndStopAsDocumented) {
    struct Case {
        const char* name;
        std::string script;
        int status;
        std::string out;
        std::string err;
    };
    // Word numbers in the messages count from 1 with the command itself as word 1, so in "set
    // depth 32" the 32 is word 3. In the mouse case 250 pixels span 20 world units: pixel 0 lies
    // at -10, 125 at 0 and 250 at 10. The top view puts z = 10 at its upper edge, the bottom view
    // at its lower edge.
    const Case cases[] = {
        {"mouse", "mouse top 0 0\nmouse 6 0 0\nmouse bottom 125 250\n", 0,
         "mouseWorld -10.000000 0.000000 10.000000 mousePixel 0.000000 0.000000\n"
         "mouseWorld 10.000000 10.000000 0.000000 mousePixel 0.000000 0.000000\n"
         "mouseWorld 0.000000 0.000000 10.000000 mousePixel 125.000000 250.000000\n",
         ""},
        {"set takes only its values", "set depth 32\n", 2, "",
         "kvl: line 1: word 3 \"32\" is not 16 or 24; usage: set depth 16|24 | showRulers 0|1 | "
         "showMouseAxes 0|1 | fence AX AY | fence off | view VIEW E CH CV\n"},
        {"a flag is 0 or 1", "set showRulers yes\n", 2, "",
         "kvl: line 1: word 3 \"yes\" is not 0 or 1; usage: set depth 16|24 | showRulers 0|1 | "
         "showMouseAxes 0|1 | fence AX AY | fence off | view VIEW E CH CV\n"},
        {"set names an unknown option", "set frob 1\n", 2, "",
         "kvl: line 1: unknown option frob (word 2); usage: set depth 16|24 | showRulers 0|1 | "
         "showMouseAxes 0|1 | fence AX AY | fence off | view VIEW E CH CV | quality 64|136\n"},
        {"a fence anchor is a whole number", "set fence 3 4.5\n", 2, "",
         "kvl: line 1: word 4 \"4.5\" is not a whole number; usage: set depth 16|24 | "
         "showRulers 0|1 | showMouseAxes 0|1 | fence AX AY | fence off | view VIEW E CH CV\n"},
        {"a position word has 16 bits", "mouse top 65536 0\n", 2, "",
         "kvl: line 1: word 3 \"65536\" is outside 0..65535; usage: mouse VIEW X Y\n"},
        {"views by name or number only", "pickVertex 7\n", 2, "",
         "kvl: line 1: word 2 \"7\" is not a view name or number; usage: pickVertex VIEW\n"},
        {"a fence corner is a whole number", "fenceSelect top 1 2 x 4\n", 2, "",
         "kvl: line 1: word 5 \"x\" is not a whole number; usage: fenceSelect VIEW X1 Y1 X2 "
         "Y2\n"},
        {"render names a bad view", "render persp x.png\n", 2, "",
         "kvl: line 1: word 2 \"persp\" is not a view name or number; usage: render VIEW "
         "PATH\n"},
        {"a picture that cannot be written", "render top no/such/folder/a.png\n", 1, "",
         "kvl: cannot write no/such/folder/a.png\n"},
    };
    for (const Case& c : cases) {
        // The checks below don't stop the loop, so this name is what ties a failure to its case.
        SCOPED_TRACE(c.name);
        const KvlRun run = kvlRun("commands", c.script);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, c.out);
    }
}

// Tries values just past both ends of the extent's range, then the upper end for the horizontal
// centre and the lower end for the vertical one. After these come a view that has no orthographic
// mapping, a word that is no number, and a command one word short, whose message names no word and
// goes straight to the usage.
TEST(ViewsKvl, SetViewTakesOnlyExtentsAndCentresInRange) {
    const std::string usage = "usage: set depth 16|24 | showRulers 0|1 | showMouseAxes 0|1 | "
                              "fence AX AY | fence off | view VIEW E CH CV\n";
    struct Case {
        const char* script;
        // A std::string, since the shared usage text is joined on when the table is built.
        std::string err;
    };
    const Case cases[] = {
        {"set view top 0.0009 0 0\n",
         "kvl: line 1: word 4 \"0.0009\" is outside 0.001..1000000; " + usage},
        {"set view top 1000000.5 0 0\n",
         "kvl: line 1: word 4 \"1000000.5\" is outside 0.001..1000000; " + usage},
        {"set view top 20 1000001 0\n",
         "kvl: line 1: word 5 \"1000001\" is outside -1000000..1000000; " + usage},
        {"set view 2 20 0 -1000000.01\n",
         "kvl: line 1: word 6 \"-1000000.01\" is outside -1000000..1000000; " + usage},
        {"set view perspective 20 0 0\n",
         "kvl: line 1: word 3 \"perspective\" is not a view name or number; " + usage},
        {"set view top 20 x 0\n", "kvl: line 1: word 5 \"x\" is not a number; " + usage},
        {"set view top 20 0\n", "kvl: line 1: " + usage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const KvlRun run = kvlRun("set_view", c.script);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, c.err);
        // A refused command leaves nothing on the output; its message goes to the error text
        // alone.
        EXPECT_EQ(run.out, "");
    }
    // The limits themselves are taken.
    const KvlRun run = kvlRun("set_view", "set view back 0.001 -1000000 1000000\n"
                                          "set view front 1000000 0 0\nmouse back 0 250\n");
    EXPECT_EQ(run.status, 0) << run.err;
    // Half the extent of 0.001 is 0.0005, so pixel (0, 250) lies that far beyond the centre on
    // both axes. The back view runs against x, and screen down runs against y: a centre of
    // -1000000, 1000000 therefore prints x = 1000000.0005 and y = -1000000.0005.
    EXPECT_EQ(
        run.out,
        "mouseWorld 1000000.000500 -1000000.000500 0.000000 mousePixel 0.000000 250.000000\n");
}

// Zoomed and panned, the mouse, picks and fences work in the view's own mapping, and a new
// scene leaves it.
TEST(ViewsKvl, MousePicksAndFencesFollowSetView) {
    // With extent 4 a pixel is 4 / 250 = 0.016 units, so column 187 lies 62 * 0.016 = 0.992 right
    // of the centre at 50. The vertical centre counts downwards, hence 30 stands for z = -30.
    // Vertex 1 at x = 51 falls 62.5 columns from the middle, within reach of that pick. Back at
    // extent 20 about the origin, both vertices are far outside the view and the pick gives -1.
    const KvlRun run = kvlRun("zoomed", "appendVertex 50 0 -30\nappendVertex 51 0 -30\n"
                                        "set view top 4 50 30\nmouse top 125 125\n"
                                        "pickVertex top\nmouse top 187 125\npickVertex top\n"
                                        "fenceSelect top 100 100 200 150\n"
                                        "set view 1 20 0 0\nmouse top 125 125\n"
                                        "pickVertex top\nset view top 4 50 30\nnewScene\n"
                                        "mouse top 0 250\nprint\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // The text is cut where the listing of print starts, which leaves the mouse and pick lines.
    // Signs count too: a zero printed as -0.000000 must stay so.
    EXPECT_EQ(run.out.substr(0, run.out.find("vertices")),
              "mouseWorld 50.000000 0.000000 -30.000000 mousePixel 125.000000 125.000000\n"
              "pickVertex 0\n"
              "mouseWorld 50.992000 0.000000 -30.000000 mousePixel 187.000000 125.000000\n"
              "pickVertex 1\n"
              "mouseWorld 0.000000 0.000000 -0.000000 mousePixel 125.000000 125.000000\n"
              "pickVertex -1\n"
              "mouseWorld 48.000000 0.000000 -32.000000 mousePixel 0.000000 250.000000\n");
}

TEST(ViewsKvl, PicksAndFencesChangeTheSelections) {
    // Vertex 0 is drawn at (31, 31), so (32, 33) is one column and two rows away and hits it. The
    // view is given once as top and once as 1, which mean the same. From the front the flat grid
    // is seen edge-on, so no face is found there.
    const KvlRun run =
        kvlRun("picks", "generateGrid\nmouse top 32 33\npickVertex top\nmouse top 35 33\n"
                        "pickVertex 1\npickFace top\nmouse front 125 125\npickFace front\n"
                        "fenceSelect top 20 20 45 45\nprint\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // (35, 33) is 4 columns from vertex 0: too far for a vertex, inside its first face.
    EXPECT_EQ(run.out.substr(0, run.out.find("vertices")),
              "mouseWorld -7.440000 0.000000 7.360000 mousePixel 32.000000 33.000000\n"
              "pickVertex 0\n"
              "mouseWorld -7.200000 0.000000 7.360000 mousePixel 35.000000 33.000000\n"
              "pickVertex -1\n"
              "pickFace 0\n"
              "mouseWorld 0.000000 -0.000000 0.000000 mousePixel 125.000000 125.000000\n"
              "pickFace -1\n");
    // The fence holds the grid vertices 0, 1, 15 and 16, drawn at 31 and 43.
    EXPECT_NE(run.out.find("\nvertexSelection 4 0 1 15 16\n"), std::string::npos) << run.out;
    // The count comes first, then the indices. The line breaks at both ends make this match a
    // whole line, so a longer list would fail.
    EXPECT_NE(run.out.find("\nfaceSelection 1 0\n"), std::string::npos) << run.out;
}

// Has kvl write a picture file and compares it with a stored one. The first three are the pictures
// GridPictures draws in-process, so these scripts must set up the same selections, mouse position,
// fence and depth as those tests.
TEST(ViewsKvl, RenderWritesThePicturesOfTheProgram) {
    struct Case {
        const char* golden;
        std::string script;
    };
    // Every script must save to picture.png, the name loaded below. In the zoomed top view, extent
    // 8 about -6 shows x from -10 to -2, which is why the axis at 0 falls outside.
    const Case cases[] = {
        {"views_grid_top_24.png",
         "generateGrid\nset showMouseAxes 1\nmouse top 180 60\nrender top picture.png\n"},
        {"views_grid_top_16.png",
         "generateGrid\nset depth 16\ntoggleVertexSelection 0\ntoggleVertexSelection 17\n"
         "toggleVertexSelection 100\ntoggleVertexSelection 224\nselectFace 5\nselectFace 200\n"
         "mouse top 200 210\nset fence 30 40\nrender 1 picture.png\n"},
        {"views_grid_left_24.png", "generateGrid\nrender left picture.png\n"},
        // Zoomed in about a corner of the grid: the rulers' step of 0.5 and the vertical
        // axis outside the view, with the mouse axes and a fence.
        {"views_grid_top_zoomed_24.png",
         "generateGrid\nset view top 8 -6 -1.5\nset showMouseAxes 1\ntoggleVertexSelection 0\n"
         "toggleVertexSelection 17\nselectFace 3\nmouse top 180 60\nset fence 30 40\n"
         "render top picture.png\n"},
        // Zoomed out with a centre off the origin: a step of 5.
        {"views_grid_front_zoomed_24.png",
         "generateGrid\nset view front 100 10 -20\nrender front picture.png\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        const KvlRun run = kvlRun("render", c.script);
        // A failed run ends the whole test here, before a picture is looked for; a mere mismatch
        // further down lets the remaining cases run.
        ASSERT_EQ(run.status, 0) << run.err;
        const QImage picture((run.folder / "picture.png").string().c_str());
        // QImage reports a file it can't load as a null image rather than by an error.
        ASSERT_FALSE(picture.isNull());
        EXPECT_TRUE(testing_support::matchesGolden(picture, c.golden));
    }
}

} // namespace
