// Commands that bring meshes in from other tools' files and write them out.
#include "kvl.h"

#include "exchange/exchange.h"
#include "scene/history.h"
#include "scene/model.h"

#include <array>
#include <cstdio>
#include <string>

namespace kvl {

namespace {

// Turns the words of an `import` or `export` command into a path and a format, hands both to the
// exchange code and reports the outcome as text. The handlers choose the format; importFile and
// exportFile do the work with a format already chosen, so other callers can use them directly and
// set rawAxes as well. Handlers reach their usage text through the command table, which in turn
// names the handlers, hence this declaration ahead of both.
const Command& commandNamed(std::string_view name);

std::string failure(const char* text, const std::string& name,
                    const exchange::ExchangeError& error) {
    return std::string(text) + "\n" + name + " : " + exchange::exchangeErrorReason(error);
}

void printLine(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

Outcome runImport(Words arguments) {
    if (arguments.size() != 1)
        return wrongArguments(commandNamed("import"));
    const std::string path(arguments[0]);
    const auto format = exchange::formatOfPath(path);
    // The kvl format is refused here with the same message as an unknown extension; runExport
    // makes no such test.
    if (!format || *format == exchange::Format::kvl)
        return badArgument(commandNamed("import"), arguments, 0,
                           "has no extension of an importable format");
    return importFile(path, *format, false);
}

Outcome runExport(Words arguments) {
    const Command& command = commandNamed("export");
    if (arguments.size() != 1 && arguments.size() != 2)
        return wrongArguments(command);
    const std::string path(arguments[0]);
    std::optional<exchange::Format> format;
    // A named format wins over the path's extension, which is then not looked at, so a path with
    // an unknown extension can still be exported to.
    if (arguments.size() == 2) {
        format = exchange::formatNamed(arguments[1]);
        if (!format)
            return badArgument(command, arguments, 1, "is no format");
    } else {
        format = exchange::formatOfPath(path);
        if (!format)
            return badArgument(command, arguments, 0, "has no extension of a known format");
    }
    return exportFile(path, *format, false);
}

const std::array commands{
    Command{"import", "PATH", runImport},
    Command{"export", "PATH [FORMAT]", runExport},
};

const Command& commandNamed(std::string_view name) {
    return findCommand(commands, name);
}

} // namespace

std::span<const Command> exchangeCommands() {
    return commands;
}

Outcome importFile(const std::string& path, exchange::Format format, bool rawAxes) {
    exchange::ImportReport report;
    exchange::ExchangeError error;
    // One step, the file's whole mesh; a refused file records none.
    beginStep(StepName::Import);
    const bool imported = exchange::importMeshFile(path, format, rawAxes, &report, &error);
    // The step is closed before the result is looked at, so a failed import does not leave it open
    // for the next command.
    finishStep();
    if (!imported)
        return failed(failure(exchange::ImportErrorText, path, error));
    printLine("imported " + std::to_string(report.vertices) + " vertices, " +
              std::to_string(report.faces) + " faces from " + path);
    const std::string adapted = exchange::importReportText(report);
    if (!adapted.empty())
        printLine(adapted);
    return ok();
}

Outcome exportFile(const std::string& path, exchange::Format format, bool rawAxes) {
    exchange::ExchangeError error;
    if (!exchange::exportMeshFile(path, format, rawAxes, &error))
        return failed(failure(exchange::ExportErrorText, path, error));
    std::string line = "exported " + std::to_string(VertexTable.count) + " vertices, " +
                       std::to_string(FaceTable.count) + " faces to " + path;
    // A face with n corners fans into n - 2 triangles and one with fewer than three gives none:
    // faces of 3, 4 and 2 corners count 1 + 2 + 0 = 3.
    if (exchange::holdsTrianglesOnly(format)) {
        long triangles = 0;
        for (int i = 0; i < FaceTable.count; ++i)
            triangles += FaceTable[i].vertexCount >= 3 ? FaceTable[i].vertexCount - 2 : 0;
        line += " as " + std::to_string(triangles) + " triangles (each face fanned)";
    }
    printLine(line);
    return ok();
}

} // namespace kvl
