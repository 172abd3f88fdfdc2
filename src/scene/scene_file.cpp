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
#include <string>

namespace {

constexpr std::uint8_t SceneVersion = 1;
constexpr std::uint8_t VertexMarker = 127;
constexpr std::uint8_t FaceMarker = 126;
constexpr std::size_t VertexRecordSize = 26;
// Only these signature characters have ever been checked, so files whose other
// characters differ are good files.
constexpr std::array<int, 4> CheckedSignaturePositions{0, 5, 10, 20};

std::int32_t int32At(const std::uint8_t* bytes) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) |
                                     (static_cast<std::uint32_t>(bytes[1]) << 8) |
                                     (static_cast<std::uint32_t>(bytes[2]) << 16) |
                                     (static_cast<std::uint32_t>(bytes[3]) << 24));
}

double doubleAt(const std::uint8_t* bytes) {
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

private:
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;
};

// An open SceneFile, read from its start.
class FileSource {
public:
    explicit FileSource(SceneFile& inFile) : file(inFile) {}
    bool read(std::uint8_t* out, std::size_t count) { return file.readBytes(out, count) == count; }
    bool skip(std::uint64_t count) {
        std::uint8_t scratch[4096];
        while (count > 0) {
            const std::size_t part =
                count < sizeof scratch ? static_cast<std::size_t>(count) : sizeof scratch;
            if (!read(scratch, part))
                return false;
            count -= part;
        }
        return true;
    }

private:
    SceneFile& file;
};

template <class Source>
std::optional<SceneFileContents> parse(Source& in) {
    std::uint8_t header[SceneHeaderSize];
    if (!in.read(header, sizeof header))
        return std::nullopt;
    for (const int position : CheckedSignaturePositions)
        if (header[position] != static_cast<std::uint8_t>(SceneSignature[position]))
            return std::nullopt;
    if (header[SceneSignatureLength] != SceneVersion)
        return std::nullopt;
    const std::int32_t vertexCount = int32At(header + 25);
    const std::int32_t faceCount = int32At(header + 29);
    if (vertexCount > MaxVertices || faceCount > MaxFaces)
        return std::nullopt;

    SceneFileContents contents;
    contents.vertices.reserve(static_cast<std::size_t>(vertexCount > 0 ? vertexCount : 0));
    for (std::int32_t v = 0; v < vertexCount; ++v) {
        std::uint8_t record[VertexRecordSize];
        if (!in.read(record, sizeof record) || record[0] != VertexMarker)
            return std::nullopt;
        SceneFileContents::VertexRecord vertex{doubleAt(record + 1), doubleAt(record + 9),
                                               doubleAt(record + 17),
                                               static_cast<std::int8_t>(record[25])};
        // The model keeps floats; a coordinate that has no finite float would poison
        // every view that draws it.
        if (!std::isfinite(static_cast<float>(vertex.x)) ||
            !std::isfinite(static_cast<float>(vertex.y)) ||
            !std::isfinite(static_cast<float>(vertex.z)))
            return std::nullopt;
        contents.vertices.push_back(vertex);
    }
    const auto verticesRead = static_cast<std::int32_t>(contents.vertices.size());

    contents.faces.reserve(static_cast<std::size_t>(faceCount > 0 ? faceCount : 0));
    for (std::int32_t f = 0; f < faceCount; ++f) {
        std::uint8_t start[5];
        if (!in.read(start, sizeof start) || start[0] != FaceMarker)
            return std::nullopt;
        const std::int32_t corners = int32At(start + 1);
        if (corners < 3)
            return std::nullopt;
        SceneFileContents::FaceRecord face;
        face.cornerCount = corners < MaxFaceVertices ? corners : MaxFaceVertices;
        std::uint8_t kept[4 * MaxFaceVertices];
        if (!in.read(kept, 4 * static_cast<std::size_t>(face.cornerCount)))
            return std::nullopt;
        for (int c = 0; c < face.cornerCount; ++c) {
            const std::int32_t index = int32At(kept + 4 * c);
            if (index < 0 || index >= verticesRead)
                return std::nullopt;
            face.corners[static_cast<std::size_t>(c)] = index;
        }
        // Corners after the eighth are read and dropped, so the next record lines up.
        if (!in.skip(4 * static_cast<std::uint64_t>(corners - face.cornerCount)))
            return std::nullopt;
        std::uint8_t colour[3];
        if (!in.read(colour, sizeof colour))
            return std::nullopt;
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

// The low 8 bits of a colour truncated toward zero; colours are whole numbers, but a
// value beyond int must not reach the conversion.
int colourByte(double value) {
    if (!(value > -2147483648.0 && value < 2147483648.0))
        return 0;
    return static_cast<int>(value) & 0xFF;
}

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
            out.writeInt32(face.vertices[static_cast<std::size_t>(c)]->meshIndex);
        out.writeByte(colourByte(face.red));
        out.writeByte(colourByte(face.green));
        out.writeByte(colourByte(face.blue));
    }
}

} // namespace

std::optional<SceneFileContents> parseSceneFile(std::span<const std::uint8_t> bytes) {
    ByteSource source(bytes);
    return parse(source);
}

void applySceneFile(const SceneFileContents& contents) {
    newScene();
    for (const auto& record : contents.vertices) {
        appendVertex(record.x, record.y, record.z);
        VertexTable[VertexTable.count - 1].hidden = record.hidden;
    }
    for (const auto& record : contents.faces) {
        auto& slot = FaceTable.entries[static_cast<std::size_t>(FaceTable.count)];
        slot = std::make_unique<Face>();
        slot->attach(sceneMeshHolder());
        for (int c = 0; c < record.cornerCount; ++c)
            slot->addVertex(VertexTable[record.corners[static_cast<std::size_t>(c)]]);
        slot->computeNormal();
        slot->setColour(record.red, record.green, record.blue);
        ++FaceTable.count;
    }
}

std::vector<std::uint8_t> encodeScene() {
    ByteSink sink;
    writeScene(sink);
    return std::move(sink.bytes);
}

int writeSceneFile(const char* name) {
    if (name == nullptr || *name == '\0')
        return 0;
    // Next to the chosen file, so that the final rename stays within one file system.
    const std::string temporary =
        std::string(name) + "." + std::to_string(platform::GetCurrentProcessId()) + ".tmp";
    SceneFile file;
    if (file.create(temporary.c_str()) == 0)
        return 0;
    writeScene(file);
    const bool written = file.flush() == 1;
    const bool closed = file.close() == 1;
    if (!written || !closed ||
        !platform::MoveFileExA(temporary.c_str(), name, platform::MOVEFILE_REPLACE_EXISTING)) {
        platform::DeleteFileA(temporary.c_str());
        return 0;
    }
    return 1;
}

int readSceneFile(const char* name) {
    SceneFile file;
    if (name == nullptr || file.open(name) == 0)
        return 0;
    FileSource source(file);
    const auto contents = parse(source);
    file.close();
    if (!contents)
        return 0;
    applySceneFile(*contents);
    return 1;
}
