// File services under the names the program uses for them, over POSIX.
//
// A file is exclusive while open (no sharing): opening a file that is open elsewhere
// fails. Failure of CreateFileA is INVALID_HANDLE_VALUE; the other calls return FALSE.
#pragma once

#include "platform/types.h"

namespace platform {

struct FileObject;
using HANDLE = FileObject*;
inline constexpr HANDLE INVALID_HANDLE_VALUE = nullptr;

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 1;

// Opens (OPEN_EXISTING) or creates, replacing any file of that name (CREATE_ALWAYS), with
// the access asked for (GENERIC_READ, GENERIC_WRITE or both). Only share mode 0 is
// offered. A file that another handle holds open fails as a sharing violation.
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
// Renames; with MOVEFILE_REPLACE_EXISTING an existing file of the new name is replaced
// unless it is read-only, and the moved file takes over its permissions.
BOOL MoveFileExA(const char* from, const char* to, DWORD flags);
BOOL DeleteFileA(const char* name);
DWORD GetCurrentProcessId();

} // namespace platform
