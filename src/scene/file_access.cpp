/*
 * Moves a scene file's values through one 64 KiB buffer, which holds bytes fetched but not yet
 * handed out while reading, and bytes accepted but not yet written while writing. Typed reads go
 * through readBytes, which turns to readBytesThroughBuffer and fillReadBuffer when the buffer runs
 * short; typed writes gather in writeBytes and leave through drainWriteBuffer. Failures are kept
 * in flags, so a caller can run through many values and ask once at the end. A writer has to call
 * flush before close to learn whether its bytes were written.
 */
#include "scene/file_access.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

using namespace platform;

namespace {

// Large enough that a whole scene file costs a few system calls.
constexpr std::size_t BufferSize = 1 << 16;

} // namespace

SceneFile::~SceneFile() {
    if (handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
}

int SceneFile::open(const char* fileName) {
    // Has to come before access is overwritten: close looks at the old access to decide whether
    // the buffer holds bytes still to be written.
    close();
    name = fileName;
    // Reading never asks for writing, so read-only files load.
    access = GENERIC_READ;
    disposition = static_cast<int>(OPEN_EXISTING);
    handle = CreateFileA(fileName, access, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         INVALID_HANDLE_VALUE);
    if (handle == INVALID_HANDLE_VALUE)
        return 0;
    size = GetFileSize(handle, nullptr);
    DWORD high = 0;
    const DWORD low = GetFileSize(handle, &high);
    // Joins the two 32-bit halves: high 1 and low 5 give 4294967301 bytes, where size above holds
    // the low half alone.
    fileSize = low == INVALID_FILE_SIZE && high == 0 ? 0 : (std::uint64_t{high} << 32) | low;
    buffer.clear();
    readPosition = 0;
    position = 0;
    // Cleared here rather than in close, so readFailed and readError still answer for a file
    // already closed.
    failedRead = false;
    failedWrite = false;
    systemReadError = ERROR_SUCCESS;
    return 1;
}

int SceneFile::create(const char* fileName) {
    return createAs(fileName, CREATE_ALWAYS);
}

int SceneFile::createNew(const char* fileName) {
    return createAs(fileName, CREATE_NEW);
}

int SceneFile::createAs(const char* fileName, DWORD how) {
    close();
    name = fileName;
    access = GENERIC_WRITE;
    disposition = static_cast<int>(how);
    handle =
        CreateFileA(fileName, access, 0, nullptr, how, FILE_ATTRIBUTE_NORMAL, INVALID_HANDLE_VALUE);
    if (handle == INVALID_HANDLE_VALUE)
        return 0;
    size = 0;
    fileSize = 0;
    position = 0;
    buffer.clear();
    buffer.reserve(BufferSize);
    readPosition = 0;
    failedRead = false;
    failedWrite = false;
    systemReadError = ERROR_SUCCESS;
    return 1;
}

int SceneFile::close() {
    if (handle == INVALID_HANDLE_VALUE)
        return 1;
    if ((access & GENERIC_WRITE) != 0)
        drainWriteBuffer();
    buffer.clear();
    // The system gives the handle up even when closing reports an error, so the handle
    // is never kept: the failure is only reported.
    const BOOL closed = CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
    return closed ? 1 : 0;
}

bool SceneFile::seek(std::int64_t offset) {
    buffer.clear();
    readPosition = 0;
    // Without a high half SetFilePointer takes a signed 32-bit offset, so a larger one is refused
    // here instead of being cut short by the cast.
    if (offset < 0 || offset > std::numeric_limits<LONG>::max())
        return false;
    if (SetFilePointer(handle, static_cast<LONG>(offset), nullptr, FILE_BEGIN) ==
        INVALID_SET_FILE_POINTER)
        return false;
    position = static_cast<std::uint64_t>(offset);
    return true;
}

bool SceneFile::skipBytes(std::uint64_t count) {
    if (handle == INVALID_HANDLE_VALUE || count > bytesLeft())
        return false;
    // The system's position is already at the end of the buffer, so only the part beyond needs a
    // move: skipping 100 bytes with 30 still buffered uses up those 30 and moves the file by 70.
    const std::uint64_t buffered = std::min<std::uint64_t>(count, buffer.size() - readPosition);
    readPosition += static_cast<std::size_t>(buffered);
    position += buffered;
    const std::uint64_t beyond = count - buffered;
    if (beyond == 0)
        return true;
    // What lies past the buffer is stepped over by moving the file's position, not read.
    LONG high = static_cast<LONG>(beyond >> 32);
    // With a high half passed in, INVALID_SET_FILE_POINTER can also be the low half of a valid
    // position, so GetLastError decides.
    if (SetFilePointer(handle, static_cast<LONG>(beyond & 0xFFFFFFFFu), &high, FILE_CURRENT) ==
            INVALID_SET_FILE_POINTER &&
        GetLastError() != ERROR_SUCCESS)
        return false;
    buffer.clear();
    readPosition = 0;
    position += beyond;
    return true;
}

bool SceneFile::fillReadBuffer() {
    buffer.resize(BufferSize);
    DWORD done = 0;
    const BOOL read =
        ReadFile(handle, buffer.data(), static_cast<DWORD>(BufferSize), &done, nullptr);
    if (!read)
        systemReadError = GetLastError();
    // Success with no bytes is the end of the file and leaves systemReadError alone; an error
    // empties the buffer too, so both end the read.
    buffer.resize(read ? done : 0);
    readPosition = 0;
    return !buffer.empty();
}

std::size_t SceneFile::readBytesThroughBuffer(void* destination, std::size_t count) {
    if (handle == INVALID_HANDLE_VALUE)
        return 0;
    auto* out = static_cast<std::uint8_t*>(destination);
    std::size_t total = 0;
    while (total < count) {
        if (readPosition == buffer.size() && !fillReadBuffer())
            break;
        const std::size_t part = std::min(count - total, buffer.size() - readPosition);
        std::memcpy(out + total, buffer.data() + readPosition, part);
        readPosition += part;
        total += part;
    }
    position += total;
    return total;
}

namespace {

// Value has to be 4 or 8 bytes wide, as bit_cast needs equal sizes. Going from the last byte to
// the first leaves byte 0 lowest: 01 02 00 00 gives 513.
template <class Value>
Value fromLittleEndian(const std::uint8_t* bytes) {
    std::uint64_t bits = 0;
    for (std::size_t i = sizeof(Value); i-- > 0;)
        bits = (bits << 8) | bytes[i];
    if constexpr (sizeof(Value) == 8)
        return std::bit_cast<Value>(bits);
    else
        return std::bit_cast<Value>(static_cast<std::uint32_t>(bits));
}

template <class Value>
void toLittleEndian(Value value, std::uint8_t* bytes) {
    std::uint64_t bits = 0;
    if constexpr (sizeof(Value) == 8)
        bits = std::bit_cast<std::uint64_t>(value);
    else
        bits = std::bit_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < sizeof(Value); ++i)
        bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

} // namespace

std::uint8_t SceneFile::readByte(std::int64_t offset) {
    std::uint8_t value = 0;
    if ((offset != -1 && !seek(offset)) || readBytes(&value, 1) != 1) {
        failedRead = true;
        return 0;
    }
    return value;
}

std::int32_t SceneFile::readInt32(std::int64_t offset) {
    std::uint8_t bytes[4];
    if ((offset != -1 && !seek(offset)) || readBytes(bytes, 4) != 4) {
        failedRead = true;
        return 0;
    }
    return fromLittleEndian<std::int32_t>(bytes);
}

double SceneFile::readDouble(std::int64_t offset) {
    std::uint8_t bytes[8];
    if ((offset != -1 && !seek(offset)) || readBytes(bytes, 8) != 8) {
        failedRead = true;
        return 0;
    }
    return fromLittleEndian<double>(bytes);
}

bool SceneFile::drainWriteBuffer() {
    if (buffer.empty())
        return !failedWrite;
    DWORD done = 0;
    const BOOL written =
        WriteFile(handle, buffer.data(), static_cast<DWORD>(buffer.size()), &done, nullptr);
    // A full disk can take part of a write and still report success.
    if (!written || done != buffer.size())
        failedWrite = true;
    // Emptied even after a failure: those bytes are given up, and failedWrite stays set until the
    // next successful open or create, so later writes return 0.
    buffer.clear();
    return !failedWrite;
}

int SceneFile::writeBytes(const void* data, std::size_t count) {
    if (handle == INVALID_HANDLE_VALUE || failedWrite)
        return 0;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (count > 0) {
        // A full buffer is written only when more bytes arrive, so a result of 1 means accepted,
        // not on disk. With 65530 bytes buffered, a 10-byte write adds 6, drains, and starts the
        // next buffer with 4.
        if (buffer.size() == BufferSize && !drainWriteBuffer())
            return 0;
        const std::size_t part = std::min(count, BufferSize - buffer.size());
        buffer.insert(buffer.end(), bytes, bytes + part);
        bytes += part;
        count -= part;
    }
    return 1;
}

int SceneFile::writeByte(int value) {
    const auto byte = static_cast<std::uint8_t>(value & 0xFF);
    return writeBytes(&byte, 1);
}

int SceneFile::writeInt32(std::int32_t value) {
    std::uint8_t bytes[4];
    toLittleEndian(value, bytes);
    return writeBytes(bytes, 4);
}

int SceneFile::writeDouble(double value) {
    std::uint8_t bytes[8];
    toLittleEndian(value, bytes);
    return writeBytes(bytes, 8);
}

int SceneFile::flush() {
    // Draining comes first, as FlushFileBuffers knows only of bytes already handed to the system.
    if (handle == INVALID_HANDLE_VALUE || !drainWriteBuffer())
        return 0;
    return FlushFileBuffers(handle) ? 1 : 0;
}
