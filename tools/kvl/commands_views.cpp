// Commands of the orthographic views: display options, the mouse, picking, the fence and
// pictures of a view.
#include "kvl.h"

#include "png.h"
#include "scene/history.h"
#include "views/draw_surface.h"
#include "views/framing.h"
#include "views/geometry.h"
#include "views/interaction.h"
#include "views/picking.h"
#include "views/view_options.h"
#include "views/view_table.h"
#include "views/view_window.h"
#include "views/wireframe.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string>

namespace kvl {

namespace {

// Drives the orthographic views from script words through the same shared state that drawing,
// picking and the fence use. `set` and `mouse` leave depth, framing, pointer position and fence
// anchor behind for later commands, so the order of commands in a script matters. Picks and fence
// selections run as one history step each. The words `quality` and `perspective` are passed on to
// the renderer's commands of the same name. Handlers check their words before they change any view
// state.
const Command& commandNamed(std::string_view name);

// The ruler colour is a packed pixel whose layout depends on the depth, so both must change
// together; setting desktopBitsPerPixel alone would leave the rulers with a value packed for the
// old depth.
void setDepth(int depth) {
    desktopBitsPerPixel = depth;
    RulerColour = platform::packPixel(100, 100, 100, depth);
}

// kvl draws at 24 bits per pixel unless a script says otherwise, and every orthographic
// view has the geometry that opening it gives, as if all six were open.
[[maybe_unused]] const bool viewDefaults = [] {
    setDepth(24);
    // These arrays are indexed by the view number itself, not by the number less one as the view
    // table's rows are.
    for (ViewId view = FirstView; view <= LastView; ++view) {
        viewPixelSize[static_cast<std::size_t>(view)] = StandardViewPixelSize;
        viewWorldExtent[static_cast<std::size_t>(view)] = StandardViewWorldExtent;
    }
    // The value itself carries nothing; returning one lets the lambda initialise a constant, which
    // is what makes it run at start-up.
    return true;
}();

// Names are compared first and must match exactly. A word that matches none may still be a number,
// accepted only if it belongs to an orthographic view, so the perspective view's number gives
// nullopt.
std::optional<ViewId> parseView(std::string_view word) {
    for (ViewId view = FirstView; view <= LastView; ++view)
        if (word == viewFacts(view).name)
            return view;
    const auto number = parseInt(word);
    if (number && isOrthoView(*number))
        return *number;
    return std::nullopt;
}

constexpr std::string_view NotAView = "is not a view name or number";

void printLine(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

// The renderer's command of the same name, which takes the words this area does not.
const Command& renderers(std::string_view name) {
    return findCommand(renderCommands(), name);
}

// Reads a whole number; on failure `outcome` gets the error naming the word.
std::optional<int> readInt(const Command& command, Words arguments, std::size_t index,
                           Outcome& outcome) {
    const auto value = parseInt(arguments[index]);
    if (!value)
        outcome = notAnInt(command, arguments, index);
    return value;
}

// `set view VIEW E CH CV`: the extent and centre of one view, as the editor's wheel and
// middle button leave them, for the mouse, picks, fences and pictures after it.
Outcome setView(const Command& set, Words arguments) {
    if (arguments.size() != 5)
        return wrongArguments(set);
    const auto view = parseView(arguments[1]);
    if (!view)
        return badArgument(set, arguments, 1, NotAView);
    std::array<double, 3> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto value = parseDouble(arguments[i + 2]);
        if (!value)
            return notADouble(set, arguments, i + 2);
        values[i] = *value;
    }
    // Each value is checked with known good ones in the other places, so the error can name the
    // word at fault: a bad CV is values[2] and is reported at argument index 4. Nothing is set
    // until all three have passed.
    if (!isValidViewFraming(values[0], 0, 0))
        return badArgument(set, arguments, 2, "is outside 0.001..1000000");
    for (std::size_t i = 1; i < values.size(); ++i)
        if (!isValidViewFraming(StandardViewWorldExtent, values[i], 0))
            return badArgument(set, arguments, i + 2, "is outside -1000000..1000000");
    setViewFraming(*view, values[0], values[1], values[2]);
    return ok();
}

Outcome runSet(Words arguments) {
    const Command& set = commandNamed("set");
    if (arguments.empty())
        return wrongArguments(set);
    const std::string_view what = arguments[0];
    // The perspective view's quality is the renderer's.
    if (what == "quality")
        return renderers("set").run(arguments);
    if (what == "view")
        return setView(set, arguments);
    // Unknown options are refused ahead of the branches below, so the last `else` can only mean
    // showMouseAxes. The message joins this area's usage and the renderer's, since the two share
    // the word `set`.
    if (what != "fence" && what != "depth" && what != "showRulers" && what != "showMouseAxes")
        return usageError("unknown option " + std::string(what) + " (word 2); " +
                          wrongArguments(set).message + " | " +
                          std::string(renderers("set").usage));
    if (what == "fence") {
        if (arguments.size() == 2 && arguments[1] == "off") {
            fenceActive = false;
            return ok();
        }
        if (arguments.size() != 3)
            return wrongArguments(set);
        // Both numbers are read before either is stored, so `set fence 10 x` leaves the old anchor
        // and flag alone.
        Outcome outcome;
        const auto ax = readInt(set, arguments, 1, outcome);
        if (!ax)
            return outcome;
        const auto ay = readInt(set, arguments, 2, outcome);
        if (!ay)
            return outcome;
        fenceAnchorX = *ax;
        fenceAnchorY = *ay;
        fenceActive = true;
        return ok();
    }
    if (arguments.size() != 2)
        return wrongArguments(set);
    // Parsed once for the three remaining options; a word that is no number gets the same message
    // as a number outside the allowed pair.
    const auto value = parseInt(arguments[1]);
    if (what == "depth") {
        if (!value || (*value != 16 && *value != 24))
            return badArgument(set, arguments, 1, "is not 16 or 24");
        setDepth(*value);
        return ok();
    }
    if (!value || (*value != 0 && *value != 1))
        return badArgument(set, arguments, 1, "is not 0 or 1");
    if (what == "showRulers")
        showRulers = *value;
    else
        showMouseAxes = *value;
    return ok();
}

Outcome runMouse(Words arguments) {
    if (arguments.size() != 3)
        return wrongArguments(commandNamed("mouse"));
    const Command& mouse = commandNamed("mouse");
    const auto view = parseView(arguments[0]);
    if (!view)
        return badArgument(mouse, arguments, 0, NotAView);
    std::array<int, 2> position{};
    for (std::size_t i = 0; i < position.size(); ++i) {
        Outcome outcome;
        const auto value = readInt(mouse, arguments, i + 1, outcome);
        if (!value)
            return outcome;
        // A mouse message carries each coordinate in 16 bits.
        if (*value < 0 || *value > 0xFFFF)
            return badArgument(mouse, arguments, i + 1, "is outside 0..65535");
        position[i] = *value;
    }
    const int x = position[0];
    const int y = position[1];
    lastView = *view;
    // The position is packed as a mouse message carries it, x in the low word and y in the high
    // word: 300 and 20 become 0x0014012C. The range check above keeps the casts to WORD from
    // dropping bits.
    mouseToWorld(*view, platform::MAKELPARAM(static_cast<platform::WORD>(x),
                                             static_cast<platform::WORD>(y)));
    printLine("mouseWorld " + formatFixed(mouseWorld.x, 6) + " " + formatFixed(mouseWorld.y, 6) +
              " " + formatFixed(mouseWorld.z, 6) + " mousePixel " + formatFixed(mousePixel.x, 6) +
              " " + formatFixed(mousePixel.y, 6));
    return ok();
}

// `pick` receives only a view, so no position can be given here; any it uses comes from shared
// state, such as an earlier `mouse` command leaves. The returned number is printed whatever it is,
// and the command still succeeds.
template <int (*pick)(ViewId), StepName step>
Outcome runPick(std::string_view name, Words arguments) {
    if (arguments.size() != 1)
        return wrongArguments(commandNamed(name));
    const auto view = parseView(arguments[0]);
    if (!view)
        return badArgument(commandNamed(name), arguments, 0, NotAView);
    beginStep(step);
    const int picked = pick(*view);
    finishStep();
    printLine(std::string(name) + " " + std::to_string(picked));
    return ok();
}

Outcome runPickVertex(Words arguments) {
    return runPick<pickVertex, StepName::Selection>("pickVertex", arguments);
}
Outcome runPickFace(Words arguments) {
    return runPick<pickFace, StepName::SelectionFace>("pickFace", arguments);
}

Outcome runFenceSelect(Words arguments) {
    const Command& command = commandNamed("fenceSelect");
    if (arguments.size() != 5)
        return wrongArguments(command);
    const auto view = parseView(arguments[0]);
    if (!view)
        return badArgument(command, arguments, 0, NotAView);
    std::array<int, 4> corner{};
    for (std::size_t i = 0; i < corner.size(); ++i) {
        Outcome outcome;
        const auto value = readInt(command, arguments, i + 1, outcome);
        if (!value)
            return outcome;
        corner[i] = *value;
    }
    // Opened only once the view and all four numbers have been read, so a refused command records
    // no step.
    beginStep(StepName::Fence);
    fenceSelect(corner[0], corner[1], corner[2], corner[3], *view);
    finishStep();
    return ok();
}

Outcome runRender(Words arguments) {
    const Command& render = commandNamed("render");
    if (arguments.size() != 2)
        return wrongArguments(render);
    // Views other than the six orthographic ones are the renderer's.
    if (arguments[0] == "perspective")
        return renderers("render").run(arguments);
    const auto view = parseView(arguments[0]);
    if (!view)
        return badArgument(render, arguments, 0, NotAView);
    ViewWindow& window = viewWindow(*view);
    // The view's own shared window gets a surface for this one picture, at the depth that `set
    // depth` chose last. It has to exist before the drawing, and the PNG is written from it.
    window.surface.createWithoutWindow(StandardViewPixelSize, StandardViewPixelSize,
                                       desktopBitsPerPixel);
    drawOrthoView(*view);
    const std::string path(arguments[1]);
    const bool written = kvl::writeSurfacePng(window.surface, path);
    // Released before the result is tested, so a failed write does not leave the surface behind in
    // the shared window.
    window.surface.releaseAll();
    if (!written)
        return failed("kvl: cannot write " + path);
    return ok();
}

const std::array commands{
    Command{"set",
            "depth 16|24 | showRulers 0|1 | showMouseAxes 0|1 | fence AX AY | fence off | view "
            "VIEW E CH CV",
            runSet},
    Command{"mouse", "VIEW X Y", runMouse},
    Command{"pickVertex", "VIEW", runPickVertex},
    Command{"pickFace", "VIEW", runPickFace},
    Command{"fenceSelect", "VIEW X1 Y1 X2 Y2", runFenceSelect},
    Command{"render", "VIEW PATH", runRender},
};

const Command& commandNamed(std::string_view name) {
    return findCommand(commands, name);
}

} // namespace

std::span<const Command> viewCommands() {
    return commands;
}

std::string viewNamesHelp() {
    std::string text = "VIEW is";
    for (ViewId view = FirstView; view <= LastView; ++view) {
        // A space goes before the first name, `or` before the last and a comma before those
        // between: names a, b and c would read `VIEW is a, b or c`.
        text += view == LastView ? " or " : view == FirstView ? " " : ", ";
        text += viewFacts(view).name;
    }
    text += ",\nor its number " + std::to_string(FirstView) + " to " + std::to_string(LastView) +
            " in that order; render also takes perspective.";
    return text;
}

} // namespace kvl
