#include "scene/scene_file.h"

#include "platform/file.h"
#include "scene/editing.h"
#include "scene/file_access.h"
#include "scene/holders.h"
#include "scene/model.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr std::uint8_t SceneVersion = 1;
constexpr std::uint8_t VertexMarker = 127;
constexpr std::uint8_t FaceMarker = 126;
constexpr std::size_t VertexRecordSize = 26;
// Only these signature characters have ever been checked, so files whose other
// characters differ are good files.
constexpr std::array<int, 4> CheckedSignaturePositions{0, 5, 10, 20};

// On a little-endian machine the file's bytes are the value's own bytes, and one copy
// reads them; elsewhere they are put together byte by byte.
std::int32_t int32At(const std::uint8_t* bytes) {
    if constexpr (std::endian::native == std::endian::little) {
        std::int32_t value = 0;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) |
                                     (static_cast<std::uint32_t>(bytes[1]) << 8) |
                                     (static_cast<std::uint32_t>(bytes[2]) << 16) |
                                     (static_cast<std::uint32_t>(bytes[3]) << 24));
}

double doubleAt(const std::uint8_t* bytes) {
    if constexpr (std::endian::native == std::endian::little) {
        double value = 0;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | bytes[i];
    return std::bit_cast<double>(bits);
}

// Bytes in memory.
class ByteSource {
public:
    explicit ByteSource(std::span<const std::uint8_t> inBytes) : bytes(inBytes) {}
    bool read(std::uint8_t* out, std::size_t count) {
        if (count > bytes.size() - position)
            return false;
        std::memcpy(out, bytes.data() + position, count);
        position += count;
        return true;
    }
    bool skip(std::uint64_t count) {
        if (count > bytes.size() - position)
            return false;
        position += static_cast<std::size_t>(count);
        return true;
    }
    std::uint64_t offset() const { return position; }
    std::uint64_t size() const { return bytes.size(); }
    std::uint32_t readError() const { return platform::ERROR_SUCCESS; }

private:
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;
};

// An open SceneFile, read from its start.
class FileSource {
public:
    explicit FileSource(SceneFile& inFile) : file(inFile) {}
    bool read(std::uint8_t* out, std::size_t count) { return file.readBytes(out, count) == count; }
    bool skip(std::uint64_t count) { return file.skipBytes(count); }
    std::uint64_t offset() const { return file.readOffset(); }
    std::uint64_t size() const { return file.readOffset() + file.bytesLeft(); }
    std::uint32_t readError() const { return file.readError(); }

private:
    SceneFile& file;
};

// Records why a parse stopped, when the caller asked.
template <class Source>
class ParseFailure {
public:
    ParseFailure(const Source& inSource, SceneFileError* inError)
        : source(inSource), error(inError) {}
    // The bytes ran out (or the system could not give them).
    std::nullopt_t truncated() const {
        if (error != nullptr) {
            if (source.readError() != platform::ERROR_SUCCESS) {
                error->kind = SceneFileError::Kind::system;
                error->systemReason = source.readError();
            } else {
                error->kind = SceneFileError::Kind::truncated;
                error->byte = source.size();
            }
        }
        return std::nullopt;
    }
    std::nullopt_t damaged(std::uint64_t byte) const {
        if (error != nullptr) {
            error->kind = SceneFileError::Kind::damaged;
            error->byte = byte;
        }
        return std::nullopt;
    }

private:
    const Source& source;
    SceneFileError* error;
};

template <class Source>
std::optional<SceneFileContents> parse(Source& in, SceneFileError* error) {
    const ParseFailure<Source> fail(in, error);
    std::uint8_t header[SceneHeaderSize];
    if (!in.read(header, sizeof header))
        return fail.truncated();
    for (const int position : CheckedSignaturePositions)
        if (header[position] != static_cast<std::uint8_t>(SceneSignature[position]))
            return fail.damaged(static_cast<std::uint64_t>(position));
    if (header[SceneSignatureLength] != SceneVersion)
        return fail.damaged(SceneSignatureLength);
    const std::int32_t vertexCount = int32At(header + 25);
    const std::int32_t faceCount = int32At(header + 29);
    if (vertexCount > MaxVertices)
        return fail.damaged(25);
    if (faceCount > MaxFaces)
        return fail.damaged(29);

    SceneFileContents contents;
    contents.vertices.reserve(static_cast<std::size_t>(vertexCount > 0 ? vertexCount : 0));
    for (std::int32_t v = 0; v < vertexCount; ++v) {
        const std::uint64_t start = in.offset();
        std::uint8_t record[VertexRecordSize];
        if (!in.read(record, sizeof record))
            return fail.truncated();
        if (record[0] != VertexMarker)
            return fail.damaged(start);
        SceneFileContents::VertexRecord vertex{doubleAt(record + 1), doubleAt(record + 9),
                                               doubleAt(record + 17),
                                               static_cast<std::int8_t>(record[25])};
        // The model keeps floats; a coordinate that has no finite float would poison
        // every view that draws it.
        const double coordinates[] = {vertex.x, vertex.y, vertex.z};
        for (int axis = 0; axis < 3; ++axis)
            if (!isVertexCoordinate(coordinates[axis]))
                return fail.damaged(start + 1 + 8 * static_cast<std::uint64_t>(axis));
        contents.vertices.push_back(vertex);
    }
    const auto verticesRead = static_cast<std::int32_t>(contents.vertices.size());

    contents.faces.reserve(static_cast<std::size_t>(faceCount > 0 ? faceCount : 0));
    for (std::int32_t f = 0; f < faceCount; ++f) {
        const std::uint64_t start = in.offset();
        std::uint8_t head[5];
        if (!in.read(head, sizeof head))
            return fail.truncated();
        if (head[0] != FaceMarker)
            return fail.damaged(start);
        const std::int32_t corners = int32At(head + 1);
        if (corners < 3)
            return fail.damaged(start + 1);
        SceneFileContents::FaceRecord face;
        face.cornerCount = corners < MaxFaceVertices ? corners : MaxFaceVertices;
        std::uint8_t kept[4 * MaxFaceVertices];
        if (!in.read(kept, 4 * static_cast<std::size_t>(face.cornerCount)))
            return fail.truncated();
        for (int c = 0; c < face.cornerCount; ++c) {
            const std::int32_t index = int32At(kept + 4 * c);
            if (index < 0 || index >= verticesRead)
                return fail.damaged(start + 5 + 4 * static_cast<std::uint64_t>(c));
            face.corners[static_cast<std::size_t>(c)] = index;
        }
        // Corners after the eighth are stepped over, so the next record lines up; a count
        // the rest of the file cannot hold fails here at once, without reading on, so a
        // huge count in a sparse file costs nothing.
        if (!in.skip(4 * static_cast<std::uint64_t>(corners - face.cornerCount)))
            return fail.truncated();
        std::uint8_t colour[3];
        if (!in.read(colour, sizeof colour))
            return fail.truncated();
        face.red = colour[0];
        face.green = colour[1];
        face.blue = colour[2];
        contents.faces.push_back(face);
    }
    return contents;
}

// The file image in memory, for callers that want the bytes.
class ByteSink {
public:
    std::vector<std::uint8_t> bytes;
    int writeBytes(const void* data, std::size_t count) {
        const auto* first = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), first, first + count);
        return 1;
    }
    int writeByte(int value) {
        bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
        return 1;
    }
    int writeInt32(std::int32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(
                static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
        return 1;
    }
    int writeDouble(double value) {
        const auto bits = std::bit_cast<std::uint64_t>(value);
        for (int i = 0; i < 8; ++i)
            bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
        return 1;
    }
};

// Writes every field; the sinks remember a failure, the caller checks it once at the end.
template <class Sink>
void writeScene(Sink& out) {
    out.writeBytes(SceneSignature, SceneSignatureLength);
    out.writeByte(SceneVersion);
    out.writeInt32(VertexTable.count);
    out.writeInt32(FaceTable.count);
    for (int i = 0; i < VertexTable.count; ++i) {
        const Vertex& vertex = VertexTable[i];
        out.writeByte(VertexMarker);
        out.writeDouble(vertex.x);
        out.writeDouble(vertex.y);
        out.writeDouble(vertex.z);
        out.writeByte(vertex.hidden);
    }
    for (int i = 0; i < FaceTable.count; ++i) {
        const Face& face = FaceTable[i];
        out.writeByte(FaceMarker);
        out.writeInt32(face.vertexCount);
        for (int c = 0; c < face.vertexCount; ++c)
            out.writeInt32(face.cornerIndex(c));
        out.writeByte(sceneColourByte(face.red));
        out.writeByte(sceneColourByte(face.green));
        out.writeByte(sceneColourByte(face.blue));
    }
}

} // namespace

std::optional<SceneFileContents> parseSceneFile(std::span<const std::uint8_t> bytes,
                                                SceneFileError* error) {
    ByteSource source(bytes);
    return parse(source, error);
}

void applySceneFile(const SceneFileContents& contents) {
    newScene();
    for (const auto& record : contents.vertices) {
        appendVertex(record.x, record.y, record.z);
        VertexTable[VertexTable.count - 1].hidden = record.hidden;
    }
    for (const auto& record : contents.faces) {
        Face& face = FaceTable.append();
        face.attach(sceneMeshHolder());
        std::array<Vertex*, MaxFaceVertices> corners{};
        const auto cornerCount = static_cast<std::size_t>(record.cornerCount);
        for (std::size_t c = 0; c < cornerCount; ++c)
            corners[c] = &VertexTable[record.corners[c]];
        face.addCornersWithNormal(std::span(corners).first(cornerCount));
        face.setColour(record.red, record.green, record.blue);
    }
}

int sceneColourByte(double value) {
    // Colours are whole numbers, but a value beyond int must not reach the conversion.
    if (!(value > -2147483648.0 && value < 2147483648.0))
        return 0;
    return static_cast<int>(value) & 0xFF;
}

std::vector<std::uint8_t> encodeScene() {
    ByteSink sink;
    writeScene(sink);
    return std::move(sink.bytes);
}

namespace {

// The reason the platform gave for its last failure.
int systemFailure(SceneFileError* error) {
    if (error != nullptr) {
        error->kind = SceneFileError::Kind::system;
        error->systemReason = platform::GetLastError();
        error->systemNumber = platform::GetLastSystemError();
    }
    return 0;
}

// The folder part of a name, with its closing '/'; empty for a name without one.
std::string folderPrefix(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// The first part of the temporary files of saves of `target`. The name of the saved file
// is hashed rather than copied, so that the temporary name stays short however long the
// saved one is (64-bit FNV-1a).
std::string temporaryPrefix(const std::string& target) {
    std::uint64_t hash = 14695981039346656037ull;
    for (std::size_t i = folderPrefix(target).size(); i < target.size(); ++i) {
        hash ^= static_cast<unsigned char>(target[i]);
        hash *= 1099511628211ull;
    }
    static constexpr char Hex[] = "0123456789abcdef";
    std::string prefix = TemporaryFilePrefix;
    for (int shift = 60; shift >= 0; shift -= 4)
        prefix += Hex[(hash >> shift) & 0xF];
    return prefix + '-';
}

constexpr char RandomCharacters[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr std::size_t RandomLength = 8;
constexpr std::string_view TemporarySuffix = ".tmp";

// The process id a temporary file name carries after `prefix`, or 0 when the rest of the
// name is not exactly "PID-RANDOM.tmp".
platform::DWORD savingProcess(std::string_view name, std::size_t prefixLength) {
    std::string_view rest = name.substr(prefixLength);
    std::uint64_t process = 0;
    std::size_t digits = 0;
    while (digits < rest.size() && digits < 10 && rest[digits] >= '0' && rest[digits] <= '9')
        process = process * 10 + static_cast<std::uint64_t>(rest[digits++] - '0');
    if (digits == 0 || rest[0] == '0' || process > 0xFFFFFFFFu)
        return 0;
    rest.remove_prefix(digits);
    if (rest.size() != 1 + RandomLength + TemporarySuffix.size() || rest[0] != '-' ||
        !rest.ends_with(TemporarySuffix))
        return 0;
    for (std::size_t i = 1; i <= RandomLength; ++i)
        if (std::strchr(RandomCharacters, rest[i]) == nullptr || rest[i] == '\0')
            return 0;
    return static_cast<platform::DWORD>(process);
}

// Removes what killed saves of `target` left behind: its temporary files whose process
// is gone. A file of a save still running (this process's included) is kept.
void removeLeftovers(const std::string& target, const std::string& prefix) {
    const std::string folder = folderPrefix(target);
    const std::string listed = folder.empty() ? "." : folder;
    const platform::DWORD self = platform::GetCurrentProcessId();
    for (const std::string& name : platform::FindOwnFilesA(listed.c_str(), prefix.c_str())) {
        const platform::DWORD process = savingProcess(name, prefix.size());
        if (process != 0 && process != self && !platform::IsProcessRunning(process))
            platform::DeleteFileA((folder + name).c_str());
    }
}

// Creates the temporary file of a save of `target` exclusively, under a name nobody can
// guess; its name goes to `temporary`. Returns false with the platform's reason.
bool createTemporary(SceneFile& file, const std::string& target, std::string& temporary) {
    const std::string start = folderPrefix(target) + temporaryPrefix(target) +
                              std::to_string(platform::GetCurrentProcessId()) + '-';
    std::random_device random;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof RandomCharacters - 2);
    // A taken name is someone's file: another random part is tried, a few times.
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = start;
        for (std::size_t i = 0; i < RandomLength; ++i)
            temporary += RandomCharacters[pick(random)];
        temporary += TemporarySuffix;
        if (file.createNew(temporary.c_str()) == 1)
            return true;
        if (platform::GetLastError() != platform::ERROR_FILE_EXISTS)
            return false;
    }
    return false;
}

} // namespace

namespace {

// Every step of a safe save but what goes into the file, which `write` puts there.
template <class Write>
int replaceFile(const char* name, SceneFileError* error, Write write) {
    if (error != nullptr) {
        *error = SceneFileError{};
        error->saving = true;
    }
    if (name == nullptr || *name == '\0') {
        if (error != nullptr) {
            error->kind = SceneFileError::Kind::system;
            error->systemReason = platform::ERROR_FILE_NOT_FOUND;
        }
        return 0;
    }
    // Through a link the real file is saved, beside itself, so that the link stays.
    std::string target;
    if (!platform::GetFinalPathNameA(name, target))
        return systemFailure(error);
    if (platform::GetFileLinkCountA(target.c_str()) > 1) {
        if (error != nullptr)
            error->kind = SceneFileError::Kind::hardLinked;
        return 0;
    }
    removeLeftovers(target, temporaryPrefix(target));

    SceneFile file;
    std::string temporary;
    if (!createTemporary(file, target, temporary))
        return systemFailure(error);
    // Before the first byte, so that a private scene is never readable by others.
    bool done = platform::SetFilePermissionsLike(file.handle, target.c_str()) != 0;
    if (done) {
        write(file);
        done = file.flush() == 1 && file.close() == 1 &&
               platform::MoveFileExA(temporary.c_str(), target.c_str(),
                                     platform::MOVEFILE_REPLACE_EXISTING |
                                         platform::MOVEFILE_WRITE_THROUGH) != 0;
    }
    if (!done) {
        systemFailure(error);
        file.close();
        platform::DeleteFileA(temporary.c_str());
        return 0;
    }
    return 1;
}

} // namespace

int writeSceneFile(const char* name, SceneFileError* error) {
    return replaceFile(name, error, [](SceneFile& file) { writeScene(file); });
}

int writeFileReplacing(const char* name, std::span<const std::uint8_t> bytes,
                       SceneFileError* error) {
    return replaceFile(name, error,
                       [bytes](SceneFile& file) { file.writeBytes(bytes.data(), bytes.size()); });
}

int readSceneFile(const char* name, SceneFileError* error) {
    if (error != nullptr)
        *error = SceneFileError{};
    SceneFile file;
    if (name == nullptr || file.open(name) == 0)
        return systemFailure(error);
    FileSource source(file);
    const auto contents = parse(source, error);
    file.close();
    if (!contents)
        return 0;
    applySceneFile(*contents);
    return 1;
}

std::string sceneFileErrorReason(const SceneFileError& error) {
    using Kind = SceneFileError::Kind;
    switch (error.kind) {
    case Kind::none:
        return "";
    case Kind::truncated:
        return "Le fichier est tronqué à l'octet " + std::to_string(error.byte) + ".";
    case Kind::damaged:
        return "Le fichier est endommagé à l'octet " + std::to_string(error.byte) + ".";
    case Kind::hardLinked:
        return "Ce fichier a d'autres noms (liens physiques) qui garderaient l'ancienne scène : "
               "il n'est pas remplacé.";
    case Kind::system:
        break;
    }
    switch (error.systemReason) {
    case platform::ERROR_FILE_NOT_FOUND:
        return error.saving ? "Le dossier n'existe pas." : "Ce fichier n'existe pas.";
    case platform::ERROR_PATH_NOT_FOUND:
        return "Une partie du chemin n'est pas un dossier.";
    case platform::ERROR_ACCESS_DENIED:
        return "Permission refusée.";
    case platform::ERROR_WRITE_PROTECT:
        return "Le disque est en lecture seule.";
    case platform::ERROR_SHARING_VIOLATION:
        return "Le fichier est verrouillé par un autre programme.";
    case platform::ERROR_DISK_FULL:
        return "Le disque est plein.";
    case platform::ERROR_FILENAME_EXCED_RANGE:
        return "Le nom du fichier est trop long.";
    case platform::ERROR_BAD_FILE_TYPE:
        return "Ce n'est pas un fichier ordinaire.";
    case platform::ERROR_CANT_RESOLVE_FILENAME:
        return "Les liens symboliques de ce nom forment une boucle.";
    default:
        if (error.systemNumber != 0)
            return "Erreur du système n° " + std::to_string(error.systemNumber) + ".";
        return "Erreur du système.";
    }
}

std::string sceneFileErrorMessage(const char* text, const SceneFileError& error) {
    const std::string reason = sceneFileErrorReason(error);
    return reason.empty() ? std::string(text) : std::string(text) + "\n" + reason;
}
