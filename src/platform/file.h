// File services under the names the program uses for them, over POSIX.
//
// A file is exclusive while open (no sharing): opening a file that is open elsewhere
// fails. Failure of CreateFileA is INVALID_HANDLE_VALUE; the other calls return FALSE.
// Every failing call leaves its reason for GetLastError(), of the calling thread: the
// calls may run on any thread, on different files.
#pragma once

#include "platform/types.h"

#include <string>
#include <vector>

namespace platform {

struct FileObject;
using HANDLE = FileObject*;
inline constexpr HANDLE INVALID_HANDLE_VALUE = nullptr;

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 1;
constexpr DWORD MOVEFILE_WRITE_THROUGH = 8;

// The reasons GetLastError() tells apart; any other failure is ERROR_GEN_FAILURE.
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;         // no such file, or no such folder to create it in
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;         // a part of the path is not a folder
constexpr DWORD ERROR_ACCESS_DENIED = 5;          // permission denied, or a read-only file
constexpr DWORD ERROR_WRITE_PROTECT = 19;         // a read-only file system
constexpr DWORD ERROR_GEN_FAILURE = 31;           // anything else, an input or output error
constexpr DWORD ERROR_SHARING_VIOLATION = 32;     // the file is held open elsewhere
constexpr DWORD ERROR_FILE_EXISTS = 80;           // CREATE_NEW on a name that is taken
constexpr DWORD ERROR_DISK_FULL = 112;            // no room left, a quota or a size limit
constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206; // a name or a path too long
constexpr DWORD ERROR_BAD_FILE_TYPE = 222;        // a folder, a pipe or a device
constexpr DWORD ERROR_CANT_RESOLVE_FILENAME = 1921; // symbolic links that loop

// Opens (OPEN_EXISTING) or creates, replacing any file of that name (CREATE_ALWAYS), with
// the access asked for (GENERIC_READ, GENERIC_WRITE or both). Only share mode 0 is
// offered. A file that another handle holds open fails as a sharing violation.
// CREATE_NEW creates the file only where nothing has that name, not even a dangling link,
// and never through a link (ERROR_FILE_EXISTS otherwise); the new file is readable and
// writable by its owner alone until SetFilePermissionsLike says otherwise.
HANDLE CreateFileA(const char* name, DWORD access, DWORD shareMode, void* security,
                   DWORD disposition, DWORD attributes, HANDLE templateFile);
// The size in bytes; INVALID_FILE_SIZE on failure or beyond 4 GiB - 2.
DWORD GetFileSize(HANDLE file, DWORD* high);
// Moves the position; returns the new position or INVALID_SET_FILE_POINTER.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* high, DWORD method);
// Reads up to `count` bytes; `*done` says how many (0 at the end of the file).
BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* done, void* overlapped);
// Writes; `*done` says how many bytes were written, which may be fewer than asked on a
// full disk, and the caller must check it.
BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* done, void* overlapped);
// Makes the written bytes durable.
BOOL FlushFileBuffers(HANDLE file);
BOOL CloseHandle(HANDLE file);
// Gives `file` the permissions of the file `model` names (through links), or, when there
// is none, those a file created anew gets (read and write for all, less the process's
// file creation mask). Works on the open file itself, never on a name.
BOOL SetFilePermissionsLike(HANDLE file, const char* model);
// Renames; with MOVEFILE_REPLACE_EXISTING an existing file of the new name is replaced
// unless it is read-only (ERROR_ACCESS_DENIED) or a folder. A link at `to` is replaced,
// not followed. With MOVEFILE_WRITE_THROUGH the folder of `to` is flushed afterwards, so
// that the new name survives a power cut; a folder that cannot be opened to flush, or a
// file system that does not flush folders, is taken as flushed.
BOOL MoveFileExA(const char* from, const char* to, DWORD flags);
BOOL DeleteFileA(const char* name);
DWORD GetCurrentProcessId();
// Whether a process of that id runs now, whoever owns it.
BOOL IsProcessRunning(DWORD processId);

// The name of the file that `name` leads to once every symbolic link at its end is
// followed (a relative link is taken from the link's folder); `name` itself when it is no
// link. The file need not exist: a dangling link gives the name it points to. Fails on
// links that loop (ERROR_CANT_RESOLVE_FILENAME) or that cannot be read.
BOOL GetFinalPathNameA(const char* name, std::string& finalName);
// The number of names (hard links) of the regular file `name` leads to; 0 when it leads
// to none (nothing, a folder, a pipe, ...).
DWORD GetFileLinkCountA(const char* name);
// The names in `folder` that begin with `prefix` and are regular files of the calling
// user, in no particular order; empty when the folder cannot be read.
std::vector<std::string> FindOwnFilesA(const char* folder, const char* prefix);
// The reason of the last failure of a call declared here, one of the ERROR_ values, and
// the system's own number for it (0 when there was none).
DWORD GetLastError();
int GetLastSystemError();

} // namespace platform
