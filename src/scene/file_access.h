// SceneFile: one open file for one load or save, read and written as little-endian values.
// Reads and writes go through a buffer, so a value costs no system call of its own.
#pragma once

#include "platform/file.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class SceneFile {
public:
    std::uint32_t size = 0;     // the file's size when opened; 0 after create
    const char* name = nullptr; // the caller's buffer, not a copy
    std::uint32_t access = platform::GENERIC_READ | platform::GENERIC_WRITE;
    int disposition = static_cast<int>(platform::OPEN_EXISTING);
    platform::HANDLE handle = platform::INVALID_HANDLE_VALUE;

    SceneFile() = default;
    SceneFile(const SceneFile&) = delete;
    SceneFile& operator=(const SceneFile&) = delete;
    // Closes the file if it is still open; buffered writes not yet flushed are dropped.
    ~SceneFile();

    // A file still open is closed first (open, create, createNew).
    // Opens an existing file for reading only, exclusively. Returns 1, or 0 with no handle.
    int open(const char* fileName);
    // Creates the file for writing, replacing any file of that name. Returns 1 or 0.
    int create(const char* fileName);
    // Creates the file for writing only where nothing has that name yet, never through a
    // link, readable by its owner alone (platform CREATE_NEW). Returns 1, or 0 with the
    // reason in platform::GetLastError() (ERROR_FILE_EXISTS when the name is taken).
    int createNew(const char* fileName);
    // Writes what is buffered, then closes. The handle is given up either way (the system
    // releases it even when closing reports an error): returns 0 when the close fails, 1
    // otherwise, also when nothing was open. A failed buffered write is reported by
    // flush(), not here.
    int close();

    // With offset -1 the read starts where the previous one ended; otherwise at `offset`
    // from the start. A value that cannot be read whole is 0 and sets readFailed().
    std::uint8_t readByte(std::int64_t offset = -1);
    std::int32_t readInt32(std::int64_t offset = -1);
    double readDouble(std::int64_t offset = -1);
    // Reads up to `count` bytes at the current position; returns how many were read.
    // Inline for bytes already buffered: a scene file is read a few bytes at a time.
    std::size_t readBytes(void* destination, std::size_t count) {
        if (count == 0 || handle == platform::INVALID_HANDLE_VALUE ||
            count > buffer.size() - readPosition)
            return readBytesThroughBuffer(destination, count);
        std::memcpy(destination, buffer.data() + readPosition, count);
        readPosition += count;
        position += count;
        return count;
    }
    // Moves the position `count` bytes on without reading them. Fails at once, moving
    // nothing, when fewer than `count` bytes are left.
    bool skipBytes(std::uint64_t count);
    bool readFailed() const { return failedRead; }
    // Where the next read starts, and how many bytes of the file (its size when opened)
    // lie from there to its end.
    std::uint64_t readOffset() const { return position; }
    std::uint64_t bytesLeft() const { return position < fileSize ? fileSize - position : 0; }
    // The reason a read stopped short other than the end of the file (a platform ERROR_
    // value), or ERROR_SUCCESS.
    platform::DWORD readError() const { return systemReadError; }

    // Append at the current position. Each returns 1, or 0 once any write of this file
    // failed (a write that wrote fewer bytes than asked is a failure).
    int writeBytes(const void* buffer, std::size_t count);
    int writeByte(int value);
    int writeInt32(std::int32_t value);
    int writeDouble(double value);
    // Writes the buffer out in full and makes it durable (FlushFileBuffers). Returns 1 only
    // when every write of this file wrote all its bytes.
    int flush();

private:
    std::size_t readBytesThroughBuffer(void* destination, std::size_t count);
    bool fillReadBuffer();
    bool drainWriteBuffer();
    bool seek(std::int64_t offset);
    int createAs(const char* fileName, platform::DWORD how);

    std::vector<std::uint8_t> buffer;
    std::size_t readPosition = 0; // next unread byte of `buffer` while reading
    bool failedRead = false;
    bool failedWrite = false;
    std::uint64_t fileSize = 0; // the whole size, also beyond 4 GiB
    std::uint64_t position = 0; // of the next byte a read gives
    platform::DWORD systemReadError = platform::ERROR_SUCCESS;
};
