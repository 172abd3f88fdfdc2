// kvl's script language over arbitrary bytes. The bytes are decoded into script lines as a
// user writes them (every command of kvl's tables, indices mostly naming live entries,
// numbers mostly plain, paths quoted or not), and each line runs through kvl's own command
// tables. After every line the model must hold together; a line refused as a usage error
// must change nothing, a refused load must leave the scene as it was, and a good save must
// write exactly the scene's bytes. Every file goes to a temporary folder of the target's.
#include "kvl.h"

#include "scene/holders.h"
#include "scene/model.h"
#include "scene/scene_file.h"
#include "support/scene_support.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

// Enough lines for a grid, a few edits and a save and load; few enough that an input
// stays fast even when every line renders a picture.
constexpr int MaxLines = 40;

[[noreturn]] void violated(const std::string& line, const std::string& what) {
    std::fprintf(stderr, "kvl_script: after \"%s\": %s\n", line.c_str(), what.c_str());
    std::abort();
}

// The fuzzer's bytes, read from the front; zeros once they run out.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool more() const { return position_ < size_; }
    unsigned byte() { return position_ < size_ ? data_[position_++] : 0; }
    // A number in 0 .. n-1; assumes n > 0.
    int below(int n) {
        const unsigned value = (byte() << 8) | byte();
        return static_cast<int>(value % static_cast<unsigned>(n));
    }
    std::string rest(std::size_t most) {
        std::string text;
        while (position_ < size_ && text.size() < most)
            text += static_cast<char>(data_[position_++]);
        return text;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

void removeWorkFolder();

// The folder every file of the target lives in, made once and removed at exit.
const std::filesystem::path& workFolder() {
    static const std::filesystem::path folder = [] {
        // Saves flush their file and folder to the disk; in memory that costs nothing,
        // and the fuzzer runs many times faster.
        std::error_code error;
        const std::filesystem::path memory = "/dev/shm";
        const std::filesystem::path parent = std::filesystem::is_directory(memory, error)
                                                 ? memory
                                                 : std::filesystem::temp_directory_path();
        std::string pattern = (parent / "kvl_fuzz.XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            violated("", "no temporary folder");
        return std::filesystem::path(pattern);
    }();
    // Registered after the path's own destructor, so it runs before that.
    [[maybe_unused]] static const bool removedAtExit = std::atexit(removeWorkFolder) == 0;
    return folder;
}

void removeWorkFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(workFolder(), ignored);
}

std::string scriptWord(const std::string& text) {
    std::string word = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            word += '\\';
        word += c;
    }
    return word + '"';
}

// One generated line and, for a save or a load, the file it names.
struct Line {
    std::string text;
    std::filesystem::path file;
};

class Decoder {
public:
    explicit Decoder(Reader& reader) : in(reader) {}

    std::string index(int count) {
        // Mostly a live entry; now and then just outside the table, or negative.
        if (count > 0 && in.byte() % 8 != 0)
            return std::to_string(in.below(count));
        return std::to_string(in.byte() % 2 == 0 ? count + in.below(3) : -1 - in.below(3));
    }

    std::string number() {
        static constexpr const char* odd[] = {"0.5",    "-1.25", "+2",  "1e-3", "3.4e38", "1e39",
                                              "-1e308", "1e999", "inf", "nan",  "x",      "2,5"};
        const unsigned kind = in.byte() % 16;
        if (kind < 12)
            return std::to_string(static_cast<int>(in.byte() % 21) - 10);
        return odd[in.below(static_cast<int>(std::size(odd)))];
    }

    std::string whole(int low, int high) {
        if (in.byte() % 16 == 0)
            return in.byte() % 2 == 0 ? "1.5" : "99999999999";
        return std::to_string(low + in.below(high - low + 1));
    }

    std::string view() {
        static constexpr const char* views[] = {"top",  "bottom", "left", "right", "front",
                                                "back", "1",      "6",    "7",     "perspective"};
        return views[in.below(static_cast<int>(std::size(views)))];
    }

    // A file in the work folder, or under a folder that does not exist; written quoted
    // with escapes, or as one plain word where that is possible.
    Line path(std::string_view command, std::string_view extension) {
        static constexpr const char* names[] = {"a", "b c", "d\"e", "f\\g", "no such/h", "bad"};
        const std::string name = names[in.below(static_cast<int>(std::size(names)))];
        Line line;
        line.file = workFolder() / (name + std::string(extension));
        const std::string full = line.file.string();
        const bool plain = full.find_first_of(" \t\"\\") == std::string::npos;
        line.text =
            std::string(command) + ' ' + (plain && in.byte() % 2 == 0 ? full : scriptWord(full));
        return line;
    }

    Line next(std::string_view name) {
        const auto words = [&](std::initializer_list<std::string> list) {
            std::string text(name);
            for (const std::string& word : list)
                text += ' ' + word;
            return Line{text, {}};
        };
        if (name == "appendVertex" || name == "moveSelection" || name == "copySelection")
            return words({number(), number(), number()});
        if (name == "toggleVertexSelection")
            return words({index(VertexTable.count)});
        if (name == "selectFace")
            return words({index(FaceTable.count)});
        if (name == "setSelectedFacesColour")
            return words({whole(0, 300), whole(0, 300), whole(-2, 260)});
        if (name == "save" || name == "load")
            return path(name, ".KVL");
        if (name == "render")
            return in.byte() % 4 == 0 ? Line{"render perspective " + scriptWord(png()), {}}
                                      : words({view(), scriptWord(png())});
        if (name == "mouse")
            return words({view(), whole(0, 260), whole(0, 260)});
        if (name == "pickVertex" || name == "pickFace")
            return words({view()});
        if (name == "fenceSelect")
            return words({view(), whole(-5, 260), whole(-5, 260), whole(-5, 260), whole(-5, 260)});
        if (name == "rotateMesh")
            return words({whole(-360, 360), whole(-360, 360), whole(-360, 360)});
        if (name == "set") {
            switch (in.byte() % 6) {
            case 0:
                return words({"depth", in.byte() % 8 == 0 ? "32" : in.byte() % 2 ? "16" : "24"});
            case 1:
                return words({"showRulers", whole(0, 1)});
            case 2:
                return words({"showMouseAxes", whole(0, 1)});
            case 3:
                return words({"fence", whole(0, 250), whole(0, 250)});
            case 4:
                return words({"fence", "off"});
            default:
                return words({"quality", in.byte() % 2 ? "64" : "136"});
            }
        }
        // The commands without arguments, and any command added later, with now and then
        // a stray word.
        return in.byte() % 16 == 0 ? words({number()}) : words({});
    }

private:
    std::string png() { return (workFolder() / (in.byte() % 2 ? "p q.png" : "p.png")).string(); }

    Reader& in;
};

// The names of every command, once each (set and render live in two areas).
const std::vector<std::string_view>& commandNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> all;
        for (const auto& area : {kvl::sceneCommands(), kvl::viewCommands(), kvl::renderCommands()})
            for (const kvl::Command& command : area)
                if (std::find(all.begin(), all.end(), command.name) == all.end())
                    all.push_back(command.name);
        return all;
    }();
    return names;
}

// What a refused line or a refused load must leave as it was.
struct Snapshot {
    std::vector<std::uint8_t> file;
    std::vector<double> colours;
    std::vector<int> states;
    std::vector<int> vertexSelection;
    std::vector<int> faceSelection;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot() {
    Snapshot s;
    s.file = encodeScene();
    for (int i = 0; i < FaceTable.count; ++i)
        s.colours.insert(s.colours.end(),
                         {FaceTable[i].red, FaceTable[i].green, FaceTable[i].blue});
    for (int i = 0; i < VertexTable.count; ++i)
        s.states.push_back(VertexTable[i].displayState);
    for (int k = 0; k < VertexSelection.count; ++k)
        s.vertexSelection.push_back(VertexSelection[k]);
    for (int k = 0; k < FaceSelection.count; ++k)
        s.faceSelection.push_back(FaceSelection[k]);
    return s;
}

// The most entries either table had during this input: no flag beyond it can have been
// set since the input began with a new scene, so the flag checks stop there.
int highWater = 0;

template <class Selection>
std::string selectionFault(const Selection& selection, int count) {
    if (selection.count < 0 || selection.count > count)
        return "selection of " + std::to_string(selection.count);
    int flagged = 0;
    for (int i = 0; i < highWater; ++i)
        flagged += selection.listed[static_cast<std::size_t>(i)] ? 1 : 0;
    if (flagged != selection.count)
        return std::to_string(flagged) + " flags for " + std::to_string(selection.count) +
               " entries";
    for (int k = 0; k < selection.count; ++k)
        if (selection[k] < 0 || selection[k] >= count || !selection.contains(selection[k]))
            return "entry " + std::to_string(k) + " is " + std::to_string(selection[k]);
    return {};
}

void checkModel(const std::string& line) {
    if (VertexTable.count < 0 || VertexTable.count > MaxVertices || FaceTable.count < 0 ||
        FaceTable.count > MaxFaces)
        violated(line, "counts " + std::to_string(VertexTable.count) + ", " +
                           std::to_string(FaceTable.count));
    highWater = std::max({highWater, VertexTable.count, FaceTable.count});
    const rm::IDirect3DRMMeshBuilder* builder = sceneMeshHolder().meshBuilder;
    for (int i = 0; i < VertexTable.count; ++i) {
        const Vertex& v = VertexTable[i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            violated(line, "vertex " + std::to_string(i) + " is not finite");
    }
    for (int i = 0; i < FaceTable.count; ++i) {
        const Face& f = FaceTable[i];
        if (f.vertexCount < 3 || f.vertexCount > MaxFaceVertices)
            violated(line, "face " + std::to_string(i) + " has " + std::to_string(f.vertexCount) +
                               " corners");
        for (int c = 0; c < f.vertexCount; ++c) {
            const auto slot = static_cast<std::size_t>(c);
            const int corner = f.meshVertexIndex[slot];
            if (corner < 0 || corner >= VertexTable.count ||
                f.vertices[slot] != &VertexTable[corner])
                violated(line,
                         "face " + std::to_string(i) + " names vertex " + std::to_string(corner));
            const rm::D3DVECTOR n = builder->normal(f.normalIndex[slot]);
            if (!std::isfinite(n.x) || !std::isfinite(n.y) || !std::isfinite(n.z))
                violated(line, "face " + std::to_string(i) + " has a normal that is not finite");
        }
    }
    if (const std::string fault = scene_test::meshMismatch(); !fault.empty())
        violated(line, fault);
    if (const std::string fault = selectionFault(VertexSelection, VertexTable.count);
        !fault.empty())
        violated(line, "vertex selection: " + fault);
    if (const std::string fault = selectionFault(FaceSelection, FaceTable.count); !fault.empty())
        violated(line, "face selection: " + fault);
}

std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return {};
    return scene_test::readFileBytes(path);
}

// Writes the scene's file cut short or with one byte changed, for a load that may fail.
void damageFile(Reader& in) {
    std::vector<std::uint8_t> bytes = encodeScene();
    if (in.byte() % 2 == 0)
        bytes.resize(static_cast<std::size_t>(in.below(static_cast<int>(bytes.size()))));
    else
        bytes[static_cast<std::size_t>(in.below(static_cast<int>(bytes.size())))] =
            static_cast<std::uint8_t>(in.byte());
    scene_test::writeFileBytes(workFolder() / "bad.KVL", bytes);
}

void runLine(const Line& line) {
    const bool isLoad = line.text.starts_with("load ");
    const bool isSave = line.text.starts_with("save ");
    const std::vector<std::uint8_t> fileBefore =
        isSave ? fileBytes(line.file) : std::vector<std::uint8_t>{};
    const Snapshot before = snapshot();
    const kvl::Outcome outcome = kvl::runLine(line.text);
    // To follow a crashing input line by line: KAVREL_FUZZ_ECHO=1.
    static const bool echo = std::getenv("KAVREL_FUZZ_ECHO") != nullptr;
    if (echo)
        std::fprintf(stderr, "%d %s | %s\n", static_cast<int>(outcome.status), line.text.c_str(),
                     outcome.message.c_str());
    checkModel(line.text);
    if (outcome.status == kvl::Status::usage && snapshot() != before)
        violated(line.text, "a refused line changed the scene: " + outcome.message);
    if (isLoad && outcome.status == kvl::Status::failed && snapshot() != before)
        violated(line.text, "a refused load changed the scene");
    if (isSave && snapshot() != before)
        violated(line.text, "a save changed the scene");
    if (isSave && outcome.status == kvl::Status::ok && fileBytes(line.file) != before.file)
        violated(line.text, "the saved file is not the scene's");
    if (isSave && outcome.status == kvl::Status::failed && fileBytes(line.file) != fileBefore)
        violated(line.text, "a failed save changed the file");
}

// kvl's output goes nowhere while an input runs, and comes back afterwards.
class Silence {
public:
    Silence() {
        std::fflush(stdout);
        saved = dup(STDOUT_FILENO);
        const int nowhere = open("/dev/null", O_WRONLY);
        dup2(nowhere, STDOUT_FILENO);
        close(nowhere);
    }
    ~Silence() {
        std::fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        close(saved);
    }
    Silence(const Silence&) = delete;
    Silence& operator=(const Silence&) = delete;

private:
    int saved = -1;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    buildRetainedScene();
    const Silence silence;
    // Each input starts from kvl's own starting state.
    for (const char* reset : {"newScene", "resetMesh", "set depth 24", "set showRulers 1",
                              "set showMouseAxes 0", "set fence off", "set quality 136"})
        if (kvl::runLine(reset).status != kvl::Status::ok)
            violated(reset, "the reset failed");
    highWater = 0;
    Reader in(data, size);
    Decoder decoder(in);
    const auto& names = commandNames();
    for (int n = 0; n < MaxLines && in.more(); ++n) {
        const int choice = in.below(static_cast<int>(names.size()) + 2);
        if (choice == static_cast<int>(names.size())) {
            damageFile(in);
            runLine({"load " + scriptWord((workFolder() / "bad.KVL").string()),
                     workFolder() / "bad.KVL"});
        } else if (choice == static_cast<int>(names.size()) + 1) {
            // A line as typed, for the splitting of words; never one that names a file,
            // which could lie outside the work folder.
            const std::string text = in.rest(1 + in.byte() % 48);
            const kvl::SplitLine split = kvl::splitWords(text);
            const bool namesFile =
                !split.words.empty() && (split.words[0] == "save" || split.words[0] == "load" ||
                                         split.words[0] == "render");
            if (!namesFile && text.find('\n') == std::string::npos)
                runLine({text, {}});
        } else {
            runLine(decoder.next(names[static_cast<std::size_t>(choice)]));
        }
    }
    return 0;
}
