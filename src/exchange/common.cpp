// What the formats' readers and writers share: the bounded FileMesh, numbers in text,
// lines and words, and reading whole files.
#include "exchange/mesh.h"

#include "scene/file_access.h"
#include "scene/model.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace exchange {

// The negated test sends NaN to 0 along with zero and negative values, and the next one keeps
// infinity away from lround. 0.5 gives 127.5, rounded to 128.
int unitColour(double c) {
    if (!(c > 0))
        return 0;
    if (c >= 1)
        return 255;
    return static_cast<int>(std::lround(c * 255));
}

namespace {

// A file may hold faces that are dropped on import (too few corners, unknown vertices)
// besides those that count, so storage stops well past the capacity, not at it.
constexpr std::int64_t StoredVertexLimit = MaxVertices;
constexpr std::size_t StoredFaceLimit = 4 * static_cast<std::size_t>(MaxFaces);
constexpr std::size_t StoredCornerLimit = StoredFaceLimit * MaxFaceVertices;

} // namespace

// Once a face has been counted in extraFaces, nothing more is stored: from then on faces are only
// counted.
bool FileMesh::storing() const {
    return extraFaces == 0 && faceEnds.size() < StoredFaceLimit &&
           corners.size() < StoredCornerLimit;
}

// Counts past the storage limit, so the capacity check sees the file's real number of vertices
// while memory stays bounded.
void FileMesh::addVertex(float x, float y, float z) {
    if (vertexCount < StoredVertexLimit) {
        positions.push_back(x);
        positions.push_back(y);
        positions.push_back(z);
    }
    ++vertexCount;
}

// openCorners also counts corners that are not stored, which is how endFace notices an incomplete
// face. An index outside 0 to the 32-bit maximum becomes -1, so the import later skips its face as
// naming no vertex.
void FileMesh::addCorner(std::int64_t index) {
    ++openCorners;
    if (!storing())
        return;
    const bool named = index >= 0 && index <= std::numeric_limits<std::int32_t>::max();
    corners.push_back(named ? static_cast<std::int32_t>(index) : -1);
}

// Keeps the face only if each of its corners was stored; otherwise rolls the corners back to the
// last finished face and adds the number of pieces it would have become. 20 corners give (20 - 2 +
// 5) / 6 = 3, the same sum as piecesOf in exchange.cpp.
void FileMesh::endFace(std::int32_t colour) {
    if (storing() && openCorners == static_cast<std::int64_t>(corners.size() - openFaceStart())) {
        faceEnds.push_back(static_cast<std::uint32_t>(corners.size()));
        faceColours.push_back(colour);
    } else {
        corners.resize(openFaceStart());
        if (openCorners >= 3)
            extraFaces += (openCorners - 2 + 5) / 6;
    }
    openCorners = 0;
}

// Forgets the open face without counting it anywhere, unlike endFace.
void FileMesh::dropFace() {
    corners.resize(openFaceStart());
    openCorners = 0;
}

// A face of n corners fans into n - 2 triangles. The subtraction is unsigned, so it relies on
// faces having at least 2 corners.
std::size_t ExportMesh::triangleCount() const {
    std::size_t triangles = 0;
    for (std::size_t f = 0; f < faceCount(); ++f)
        triangles += face(f).size() - 2;
    return triangles;
}

// True means the whole word is a number, even one no float can hold. notFiniteValue is set but
// never cleared here, so one flag can gather the result of several words; the caller must start it
// at false. The plus sign is removed because from_chars does not accept one.
bool parseFloat(std::string_view word, float& value, bool& notFiniteValue) {
    if (!word.empty() && word.front() == '+')
        word.remove_prefix(1);
    const char* end = word.data() + word.size();
    const auto [stop, problem] = std::from_chars(word.data(), end, value);
    if (word.empty() || stop != end)
        return false;
    if (problem == std::errc::result_out_of_range) {
        // from_chars says the same of 1e39 and of 1e-50: only the first has no float.
        double wide = 0;
        std::from_chars(word.data(), end, wide);
        if (std::isfinite(wide) && std::fabs(wide) < 1) {
            value = static_cast<float>(wide);
            return true;
        }
        notFiniteValue = true;
        return true;
    }
    if (problem != std::errc())
        return false;
    // from_chars also reads words such as "inf" and "nan" without reporting a problem, so they are
    // caught here.
    if (!std::isfinite(value))
        notFiniteValue = true;
    return true;
}

bool parseDouble(std::string_view word, double& value) {
    if (!word.empty() && word.front() == '+')
        word.remove_prefix(1);
    const char* end = word.data() + word.size();
    const auto [stop, problem] = std::from_chars(word.data(), end, value);
    return !word.empty() && stop == end &&
           (problem == std::errc() || problem == std::errc::result_out_of_range);
}

// The whole word must be digits after an optional sign: "1.0" fails because reading stops at the
// point. A number too large for 64 bits saturates, and addCorner then turns it into -1.
bool parseInteger(std::string_view word, std::int64_t& value) {
    if (!word.empty() && word.front() == '+')
        word.remove_prefix(1);
    const char* end = word.data() + word.size();
    const auto [stop, problem] = std::from_chars(word.data(), end, value);
    if (problem == std::errc::result_out_of_range && stop == end && !word.empty()) {
        // Far beyond any table: still a number, naming no vertex.
        value = word.front() == '-' ? std::numeric_limits<std::int64_t>::min()
                                    : std::numeric_limits<std::int64_t>::max();
        return true;
    }
    return !word.empty() && stop == end && problem == std::errc();
}

// Without a precision, to_chars writes the shortest text that reads back as the same float, which
// an exact round trip through the text formats needs.
void appendFloat(std::string& out, float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

// The longest 64-bit value takes 20 characters with its sign, so the buffer cannot run out.
void appendInteger(std::string& out, std::int64_t value) {
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

// Gives lines as views into `text`, without their ending. A line ends at \n, \r or the pair \r\n,
// and a final line ending does not produce an extra empty line.
bool LineReader::next(std::string_view& line) {
    if (position >= text.size())
        return false;
    std::size_t end = position;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r')
        ++end;
    line = text.substr(position, end - position);
    // Takes \r\n as one ending; as two it would add an empty line and put `number`, the count of
    // lines, out of step with the file.
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
        ++end;
    position = end + 1;
    ++number;
    return true;
}

// Cuts the next word off the front of `line`. An empty result means that only blanks were left,
// and `line` is then empty too.
std::string_view nextWord(std::string_view& line) {
    constexpr std::string_view Blanks = " \t\f\v";
    const std::size_t start = line.find_first_not_of(Blanks);
    if (start == std::string_view::npos) {
        line = {};
        return {};
    }
    std::size_t end = line.find_first_of(Blanks, start);
    if (end == std::string_view::npos)
        end = line.size();
    const std::string_view word = line.substr(start, end - start);
    line.remove_prefix(end);
    return word;
}

// Returns false so that a reader can record the error and fail in a single return statement.
bool malformed(ExchangeError& error, long line, std::string detail) {
    error.kind = ExchangeError::Kind::malformed;
    error.line = line;
    error.detail = std::move(detail);
    return false;
}

bool notFinite(ExchangeError& error, long line) {
    error.kind = ExchangeError::Kind::notFinite;
    error.line = line;
    return false;
}

bool readWholeFile(const std::string& path, std::string& contents, ExchangeError& error) {
    SceneFile file;
    // The platform opens regular files only: a pipe, a device or a folder is refused here,
    // before any byte is read.
    if (file.open(path.c_str()) == 0) {
        error.kind = ExchangeError::Kind::file;
        error.fileName = path;
        error.fileError.kind = SceneFileError::Kind::system;
        // Both codes are read straight after the failed open, before another platform call can
        // replace them.
        error.fileError.systemReason = platform::GetLastError();
        error.fileError.systemNumber = platform::GetLastSystemError();
        return false;
    }
    const std::uint64_t size = file.bytesLeft();
    // The limit is checked before the resize, so the size of a huge file never decides how much
    // memory is requested.
    if (size > MaxInputBytes) {
        error.kind = ExchangeError::Kind::tooLarge;
        error.fileName = path;
        return false;
    }
    contents.resize(static_cast<std::size_t>(size));
    if (file.readBytes(contents.data(), contents.size()) != contents.size()) {
        error.kind = ExchangeError::Kind::file;
        error.fileName = path;
        error.fileError.kind = SceneFileError::Kind::system;
        // A read can come up short without an error code, so a general failure stands in and the
        // message still has a reason.
        error.fileError.systemReason = file.readError() != platform::ERROR_SUCCESS
                                           ? file.readError()
                                           : platform::ERROR_GEN_FAILURE;
        return false;
    }
    return true;
}

// Failures of the inner read go to a separate ExchangeError, so the caller sees the kind
// `companion` and the name as the file gave it, not the joined path.
bool readCompanion(const std::string& folder, std::string_view name, std::string& contents,
                   ExchangeError& error) {
    error.fileName = std::string(name);
    if (name.find("://") != std::string_view::npos) {
        error.kind = ExchangeError::Kind::companion;
        // exchangeErrorReason compares `detail` with this exact word to choose its sentence.
        error.detail = "web";
        return false;
    }
    ExchangeError reading;
    if (folder.empty()) {
        // Bytes given without a place: nothing beside them can be read.
        error.kind = ExchangeError::Kind::companion;
        error.fileError.kind = SceneFileError::Kind::system;
        error.fileError.systemReason = platform::ERROR_FILE_NOT_FOUND;
        return false;
    }
    // The folder must end in a slash, as folderOf makes it: "meshes/" and "cube.mtl" join to
    // "meshes/cube.mtl". A name starting with a slash is used as it stands.
    const std::string path =
        !name.empty() && name.front() == '/' ? std::string(name) : folder + std::string(name);
    if (name.empty() || !readWholeFile(path, contents, reading)) {
        error.kind = ExchangeError::Kind::companion;
        error.fileError = reading.fileError;
        return false;
    }
    return true;
}

} // namespace exchange
