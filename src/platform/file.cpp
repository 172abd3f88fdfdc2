#include "platform/file.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

struct FileObject {
    int descriptor = -1;
};

namespace {

// Per thread, so that a save written on a thread of its own keeps its own reasons.
thread_local DWORD lastError = ERROR_SUCCESS;
thread_local int lastSystemError = 0;

DWORD reasonOf(int number) {
    switch (number) {
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
        return ERROR_ACCESS_DENIED;
    case EROFS:
        return ERROR_WRITE_PROTECT;
    case EWOULDBLOCK:
        return ERROR_SHARING_VIOLATION;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ERROR_DISK_FULL;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EISDIR:
    case ENXIO:
    case ENODEV:
        return ERROR_BAD_FILE_TYPE;
    case ELOOP:
        return ERROR_CANT_RESOLVE_FILENAME;
    default:
        return ERROR_GEN_FAILURE;
    }
}

// Records the reason of the call that failed with the system's error `number`.
void failWith(int number) {
    lastSystemError = number;
    lastError = reasonOf(number);
}

// The same for a failure the platform decides itself.
void failBecause(DWORD reason) {
    lastSystemError = 0;
    lastError = reason;
}

// The folder part of `name`, "." when it has none.
std::string folderOf(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : name.substr(0, slash);
}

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
    if (name == nullptr || shareMode != 0 || (access & (GENERIC_READ | GENERIC_WRITE)) == 0) {
        failBecause(ERROR_GEN_FAILURE);
        return INVALID_HANDLE_VALUE;
    }
    int flags = O_CLOEXEC;
    const bool reading = (access & GENERIC_READ) != 0;
    const bool writing = (access & GENERIC_WRITE) != 0;
    flags |= reading && writing ? O_RDWR : writing ? O_WRONLY : O_RDONLY;
    mode_t permissions = 0666;
    if (disposition == CREATE_ALWAYS || disposition == CREATE_NEW) {
        if (!writing) {
            failBecause(ERROR_GEN_FAILURE);
            return INVALID_HANDLE_VALUE;
        }
        flags |= O_CREAT;
        // Exclusive and private: nobody can have planted the file or a link at the name,
        // and nobody can open it before its permissions are set.
        if (disposition == CREATE_NEW) {
            flags |= O_EXCL | O_NOFOLLOW;
            permissions = 0600;
        }
    } else if (disposition != OPEN_EXISTING) {
        failBecause(ERROR_GEN_FAILURE);
        return INVALID_HANDLE_VALUE;
    }
    // Without O_NONBLOCK, opening a named pipe would wait for a writer (or a reader)
    // forever; it is dropped again once the file is known to be a regular one.
    const int descriptor = retry([&] { return ::open(name, flags | O_NONBLOCK, permissions); });
    if (descriptor < 0) {
        failWith(errno);
        return INVALID_HANDLE_VALUE;
    }
    const auto refuse = [descriptor](int number) {
        ::close(descriptor);
        if (number == 0)
            failBecause(ERROR_BAD_FILE_TYPE);
        else
            failWith(number);
        return INVALID_HANDLE_VALUE;
    };
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        return refuse(errno);
    // Only regular files: a folder, a pipe or a device is not a scene file.
    if (!S_ISREG(status.st_mode))
        return refuse(0);
    if (::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0 ||
        retry([&] { return ::flock(descriptor, LOCK_EX | LOCK_NB); }) != 0)
        return refuse(errno);
    // Truncating only once the lock is held keeps a file that is open elsewhere intact.
    if (disposition == CREATE_ALWAYS && ::ftruncate(descriptor, 0) != 0)
        return refuse(errno);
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
    if (file == INVALID_HANDLE_VALUE) {
        failBecause(ERROR_GEN_FAILURE);
        return INVALID_SET_FILE_POINTER;
    }
    long long offset = distance;
    if (high != nullptr)
        offset = static_cast<long long>((static_cast<unsigned long long>(*high) << 32) |
                                        static_cast<DWORD>(distance));
    const int whence = method == FILE_BEGIN     ? SEEK_SET
                       : method == FILE_CURRENT ? SEEK_CUR
                                                : SEEK_END;
    const off_t position = ::lseek(file->descriptor, static_cast<off_t>(offset), whence);
    if (position < 0) {
        failWith(errno);
        return INVALID_SET_FILE_POINTER;
    }
    // A position whose low half is INVALID_SET_FILE_POINTER is told from a failure by this.
    failBecause(ERROR_SUCCESS);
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
            failWith(errno);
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
            // A write that takes nothing without an error has found no room.
            if (put < 0)
                failWith(errno);
            else
                failBecause(ERROR_DISK_FULL);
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
    if (retry([&] { return ::fsync(file->descriptor); }) != 0) {
        failWith(errno);
        return FALSE;
    }
    return TRUE;
}

BOOL CloseHandle(HANDLE file) {
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    // The descriptor is gone after close whatever it reports (retrying could close a
    // descriptor opened meanwhile), so the object goes too; the result tells the caller.
    const int result = ::close(file->descriptor);
    if (result != 0)
        failWith(errno);
    delete file;
    return result == 0 ? TRUE : FALSE;
}

BOOL SetFilePermissionsLike(HANDLE file, const char* model) {
    if (file == INVALID_HANDLE_VALUE || model == nullptr) {
        failBecause(ERROR_GEN_FAILURE);
        return FALSE;
    }
    struct stat status {};
    mode_t permissions = 0;
    if (::stat(model, &status) == 0) {
        permissions = status.st_mode & 07777;
    } else {
        // The mask can only be read by setting it; the program has one thread, so nothing
        // creates a file in between.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        permissions = 0666 & ~mask;
    }
    if (::fchmod(file->descriptor, permissions) != 0) {
        failWith(errno);
        return FALSE;
    }
    return TRUE;
}

BOOL MoveFileExA(const char* from, const char* to, DWORD flags) {
    if (from == nullptr || to == nullptr) {
        failBecause(ERROR_GEN_FAILURE);
        return FALSE;
    }
    struct stat status {};
    if (::lstat(to, &status) == 0) {
        if ((flags & MOVEFILE_REPLACE_EXISTING) == 0) {
            failBecause(ERROR_FILE_EXISTS);
            return FALSE;
        }
        if (S_ISDIR(status.st_mode)) {
            failBecause(ERROR_BAD_FILE_TYPE);
            return FALSE;
        }
        // A read-only file is not replaced behind the user's back.
        if (!S_ISLNK(status.st_mode) && ::access(to, W_OK) != 0) {
            failBecause(ERROR_ACCESS_DENIED);
            return FALSE;
        }
    }
    if (::rename(from, to) != 0) {
        failWith(errno);
        return FALSE;
    }
    if ((flags & MOVEFILE_WRITE_THROUGH) != 0) {
        const int folder =
            retry([&] { return ::open(folderOf(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
        if (folder >= 0) {
            const int flushed = retry([&] { return ::fsync(folder); });
            const int number = errno;
            ::close(folder);
            if (flushed != 0 && number != EINVAL && number != EROFS) {
                failWith(number);
                return FALSE;
            }
        }
    }
    return TRUE;
}

BOOL DeleteFileA(const char* name) {
    if (name == nullptr) {
        failBecause(ERROR_GEN_FAILURE);
        return FALSE;
    }
    if (::unlink(name) != 0) {
        failWith(errno);
        return FALSE;
    }
    return TRUE;
}

DWORD GetCurrentProcessId() {
    return static_cast<DWORD>(::getpid());
}

BOOL IsProcessRunning(DWORD processId) {
    // 0 and what does not fit a pid would name process groups, not a process.
    if (processId == 0 || processId > static_cast<DWORD>(INT_MAX))
        return FALSE;
    return ::kill(static_cast<pid_t>(processId), 0) == 0 || errno == EPERM ? TRUE : FALSE;
}

BOOL GetFinalPathNameA(const char* name, std::string& finalName) {
    if (name == nullptr) {
        failBecause(ERROR_GEN_FAILURE);
        return FALSE;
    }
    std::string current = name;
    // The system's own limit on links followed in one name.
    for (int followed = 0; followed <= 40; ++followed) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            finalName = std::move(current);
            return TRUE;
        }
        char target[PATH_MAX];
        const ssize_t length = ::readlink(current.c_str(), target, sizeof target);
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) {
            failWith(length < 0 ? errno : length == 0 ? ENOENT : ENAMETOOLONG);
            return FALSE;
        }
        const std::string link(target, static_cast<std::size_t>(length));
        if (link.front() == '/' || current.find('/') == std::string::npos)
            current = link;
        else
            current = folderOf(current) + "/" + link;
    }
    failWith(ELOOP);
    return FALSE;
}

DWORD GetFileLinkCountA(const char* name) {
    struct stat status {};
    if (name == nullptr || ::stat(name, &status) != 0 || !S_ISREG(status.st_mode))
        return 0;
    return static_cast<DWORD>(status.st_nlink);
}

std::vector<std::string> FindOwnFilesA(const char* folder, const char* prefix) {
    std::vector<std::string> names;
    if (folder == nullptr || prefix == nullptr)
        return names;
    DIR* listing = ::opendir(folder);
    if (listing == nullptr) {
        failWith(errno);
        return names;
    }
    const std::size_t prefixLength = std::strlen(prefix);
    const uid_t user = ::geteuid();
    while (const dirent* entry = ::readdir(listing)) {
        if (std::strncmp(entry->d_name, prefix, prefixLength) != 0)
            continue;
        struct stat status {};
        if (::fstatat(::dirfd(listing), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode) && status.st_uid == user)
            names.emplace_back(entry->d_name);
    }
    ::closedir(listing);
    return names;
}

DWORD GetLastError() {
    return lastError;
}

int GetLastSystemError() {
    return lastSystemError;
}

} // namespace platform
