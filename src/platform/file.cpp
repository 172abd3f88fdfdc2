#include "platform/file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

struct FileObject {
    int descriptor = -1;
};

namespace {

// Retries interrupted calls; returns the result of the last attempt.
template <class Call>
auto retry(Call call) {
    for (;;) {
        auto result = call();
        if (result >= 0 || errno != EINTR)
            return result;
    }
}

} // namespace

HANDLE CreateFileA(const char* name, DWORD access, DWORD shareMode, void*, DWORD disposition, DWORD,
                   HANDLE) {
    if (name == nullptr || shareMode != 0 || (access & (GENERIC_READ | GENERIC_WRITE)) == 0)
        return INVALID_HANDLE_VALUE;
    int flags = O_CLOEXEC;
    const bool reading = (access & GENERIC_READ) != 0;
    const bool writing = (access & GENERIC_WRITE) != 0;
    flags |= reading && writing ? O_RDWR : writing ? O_WRONLY : O_RDONLY;
    if (disposition == CREATE_ALWAYS) {
        if (!writing)
            return INVALID_HANDLE_VALUE;
        flags |= O_CREAT;
    } else if (disposition != OPEN_EXISTING) {
        return INVALID_HANDLE_VALUE;
    }
    // Without O_NONBLOCK, opening a named pipe would wait for a writer (or a reader)
    // forever; it is dropped again once the file is known to be a regular one.
    const int descriptor = retry([&] { return ::open(name, flags | O_NONBLOCK, 0666); });
    if (descriptor < 0)
        return INVALID_HANDLE_VALUE;
    struct stat status {};
    // Only regular files: a folder, a pipe or a device is not a scene file.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0 ||
        retry([&] { return ::flock(descriptor, LOCK_EX | LOCK_NB); }) != 0) {
        ::close(descriptor);
        return INVALID_HANDLE_VALUE;
    }
    // Truncating only once the lock is held keeps a file that is open elsewhere intact.
    if (disposition == CREATE_ALWAYS && ::ftruncate(descriptor, 0) != 0) {
        ::close(descriptor);
        return INVALID_HANDLE_VALUE;
    }
    return new FileObject{descriptor};
}

DWORD GetFileSize(HANDLE file, DWORD* high) {
    struct stat status {};
    if (file == INVALID_HANDLE_VALUE || ::fstat(file->descriptor, &status) != 0)
        return INVALID_FILE_SIZE;
    const auto bytes = static_cast<unsigned long long>(status.st_size);
    if (high != nullptr) {
        *high = static_cast<DWORD>(bytes >> 32);
        return static_cast<DWORD>(bytes & 0xFFFFFFFFu);
    }
    return bytes >= INVALID_FILE_SIZE ? INVALID_FILE_SIZE : static_cast<DWORD>(bytes);
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* high, DWORD method) {
    if (file == INVALID_HANDLE_VALUE)
        return INVALID_SET_FILE_POINTER;
    long long offset = distance;
    if (high != nullptr)
        offset = static_cast<long long>((static_cast<unsigned long long>(*high) << 32) |
                                        static_cast<DWORD>(distance));
    const int whence = method == FILE_BEGIN     ? SEEK_SET
                       : method == FILE_CURRENT ? SEEK_CUR
                                                : SEEK_END;
    const off_t position = ::lseek(file->descriptor, static_cast<off_t>(offset), whence);
    if (position < 0)
        return INVALID_SET_FILE_POINTER;
    if (high != nullptr)
        *high = static_cast<LONG>(static_cast<unsigned long long>(position) >> 32);
    return static_cast<DWORD>(static_cast<unsigned long long>(position) & 0xFFFFFFFFu);
}

BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* done, void*) {
    if (done != nullptr)
        *done = 0;
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD total = 0;
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (total < count) {
        const ssize_t got =
            retry([&] { return ::read(file->descriptor, bytes + total, count - total); });
        if (got < 0) {
            if (done != nullptr)
                *done = total;
            return FALSE;
        }
        if (got == 0)
            break;
        total += static_cast<DWORD>(got);
    }
    if (done != nullptr)
        *done = total;
    return TRUE;
}

BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* done, void*) {
    if (done != nullptr)
        *done = 0;
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD total = 0;
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    while (total < count) {
        const ssize_t put =
            retry([&] { return ::write(file->descriptor, bytes + total, count - total); });
        if (put <= 0) {
            if (done != nullptr)
                *done = total;
            return FALSE;
        }
        total += static_cast<DWORD>(put);
    }
    if (done != nullptr)
        *done = total;
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE file) {
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    return retry([&] { return ::fsync(file->descriptor); }) == 0 ? TRUE : FALSE;
}

BOOL CloseHandle(HANDLE file) {
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    // The descriptor is gone after close whatever it reports (retrying could close a
    // descriptor opened meanwhile), so the object goes too; the result tells the caller.
    const int result = ::close(file->descriptor);
    delete file;
    return result == 0 ? TRUE : FALSE;
}

BOOL MoveFileExA(const char* from, const char* to, DWORD flags) {
    if (from == nullptr || to == nullptr)
        return FALSE;
    struct stat status {};
    if (::lstat(to, &status) == 0) {
        if ((flags & MOVEFILE_REPLACE_EXISTING) == 0 || S_ISDIR(status.st_mode))
            return FALSE;
        // A read-only file is not replaced behind the user's back.
        if (::access(to, W_OK) != 0)
            return FALSE;
        // The replacement keeps the permissions of the file it replaces, as rewriting that
        // file in place would: a private file stays private.
        if (S_ISREG(status.st_mode) && ::chmod(from, status.st_mode & 07777) != 0)
            return FALSE;
    }
    return ::rename(from, to) == 0 ? TRUE : FALSE;
}

BOOL DeleteFileA(const char* name) {
    if (name == nullptr)
        return FALSE;
    return ::unlink(name) == 0 ? TRUE : FALSE;
}

DWORD GetCurrentProcessId() {
    return static_cast<DWORD>(::getpid());
}

} // namespace platform
