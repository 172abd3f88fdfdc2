// Commands of the orthographic views: display options, the mouse, picking, the fence and
// pictures of a view.
#include "kvl.h"

#include "png.h"
#include "scene/history.h"
#include "views/draw_surface.h"
#include "views/geometry.h"
#include "views/interaction.h"
#include "views/picking.h"
#include "views/view_options.h"
#include "views/view_window.h"
#include "views/wireframe.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string>

namespace kvl {

namespace {

const Command& commandNamed(std::string_view name);

void setDepth(int depth) {
    desktopBitsPerPixel = depth;
    RulerColour = packColour(100, 100, 100, depth);
}

// kvl draws at 24 bits per pixel unless a script says otherwise, and every orthographic
// view has the geometry that opening it gives, as if all six were open.
[[maybe_unused]] const bool viewDefaults = [] {
    setDepth(24);
    for (ViewId view = FirstView; view <= LastView; ++view) {
        viewPixelSize[static_cast<std::size_t>(view)] = StandardViewPixelSize;
        viewWorldExtent[static_cast<std::size_t>(view)] = StandardViewWorldExtent;
    }
    return true;
}();

constexpr std::array<std::string_view, 7> ViewNames = {"",      "top",   "bottom", "left",
                                                       "right", "front", "back"};

std::optional<ViewId> parseView(std::string_view word) {
    for (ViewId view = FirstView; view <= LastView; ++view)
        if (word == ViewNames[static_cast<std::size_t>(view)])
            return view;
    const auto number = parseInt(word);
    if (number && isOrthoView(*number))
        return *number;
    return std::nullopt;
}

std::optional<int> parseFlag(std::string_view word) {
    const auto value = parseInt(word);
    if (value && (*value == 0 || *value == 1))
        return value;
    return std::nullopt;
}

void printLine(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

// The renderer's command of the same name, for the words this area does not take.
std::optional<Outcome> handOn(std::string_view name, Words arguments) {
    for (const Command& command : renderCommands())
        if (command.name == name)
            return command.run(arguments);
    return std::nullopt;
}

Outcome runSet(Words arguments) {
    const Outcome wrong = wrongArguments(commandNamed("set"));
    if (arguments.empty())
        return wrong;
    const std::string_view what = arguments[0];
    if (what != "fence" && what != "depth" && what != "showRulers" && what != "showMouseAxes") {
        if (auto outcome = handOn("set", arguments))
            return *outcome;
        return wrong;
    }
    if (what == "quality") {
        // The perspective view's quality is the renderer's.
        for (const Command& command : renderCommands())
            if (command.name == "set")
                return command.run(arguments);
    }
    if (what == "fence") {
        if (arguments.size() == 2 && arguments[1] == "off") {
            fenceActive = false;
            return ok();
        }
        if (arguments.size() != 3)
            return wrong;
        const auto ax = parseInt(arguments[1]);
        const auto ay = parseInt(arguments[2]);
        if (!ax || !ay)
            return wrong;
        fenceAnchorX = *ax;
        fenceAnchorY = *ay;
        fenceActive = true;
        return ok();
    }
    if (arguments.size() != 2)
        return wrong;
    if (what == "depth") {
        const auto depth = parseInt(arguments[1]);
        if (!depth || (*depth != 16 && *depth != 24))
            return wrong;
        setDepth(*depth);
        return ok();
    }
    const auto flag = parseFlag(arguments[1]);
    if (!flag)
        return wrong;
    if (what == "showRulers")
        showRulers = *flag;
    else if (what == "showMouseAxes")
        showMouseAxes = *flag;
    else
        return wrong;
    return ok();
}

Outcome runMouse(Words arguments) {
    const Outcome wrong = wrongArguments(commandNamed("mouse"));
    if (arguments.size() != 3)
        return wrong;
    const auto view = parseView(arguments[0]);
    const auto x = parseInt(arguments[1]);
    const auto y = parseInt(arguments[2]);
    // A mouse message carries each coordinate in 16 bits.
    if (!view || !x || !y || *x < 0 || *x > 0xFFFF || *y < 0 || *y > 0xFFFF)
        return wrong;
    lastView = *view;
    mouseToWorld(*view, platform::MAKELPARAM(static_cast<platform::WORD>(*x),
                                             static_cast<platform::WORD>(*y)));
    printLine("mouseWorld " + formatFixed(mouseWorld.x, 6) + " " + formatFixed(mouseWorld.y, 6) +
              " " + formatFixed(mouseWorld.z, 6) + " mousePixel " + formatFixed(mousePixel.x, 6) +
              " " + formatFixed(mousePixel.y, 6));
    return ok();
}

template <int (*pick)(ViewId), StepName step>
Outcome runPick(std::string_view name, Words arguments) {
    if (arguments.size() != 1)
        return wrongArguments(commandNamed(name));
    const auto view = parseView(arguments[0]);
    if (!view)
        return wrongArguments(commandNamed(name));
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
    const Outcome wrong = wrongArguments(commandNamed("fenceSelect"));
    if (arguments.size() != 5)
        return wrong;
    const auto view = parseView(arguments[0]);
    std::array<int, 4> corner{};
    for (std::size_t i = 0; i < corner.size(); ++i) {
        const auto value = parseInt(arguments[i + 1]);
        if (!value)
            return wrong;
        corner[i] = *value;
    }
    if (!view)
        return wrong;
    beginStep(StepName::Fence);
    fenceSelect(corner[0], corner[1], corner[2], corner[3], *view);
    finishStep();
    return ok();
}

Outcome runRender(Words arguments) {
    // Views other than the six orthographic ones are the renderer's.
    if (arguments.empty() || !parseView(arguments[0]))
        if (auto outcome = handOn("render", arguments))
            return *outcome;
    const auto view = arguments.size() == 2 ? parseView(arguments[0]) : std::nullopt;
    if (!view)
        return wrongArguments(commandNamed("render"));
    ViewWindow& window = viewWindow(*view);
    window.surface.createWithoutWindow(StandardViewPixelSize, StandardViewPixelSize,
                                       desktopBitsPerPixel);
    drawOrthoView(*view);
    const std::string path(arguments[1]);
    const bool written = kvl::writeSurfacePng(window.surface, path);
    window.surface.releaseAll();
    if (!written)
        return failed("kvl: cannot write " + path);
    return ok();
}

const std::array commands{
    Command{"set", "depth 16|24 | showRulers 0|1 | showMouseAxes 0|1 | fence AX AY | fence off",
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

} // namespace kvl
