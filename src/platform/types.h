// Basic types, handles and helpers of the platform layer, under the names the program
// uses for them. Handles are opaque pointers to objects that only the platform defines.
#pragma once

#include <cstdint>

namespace platform {

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using BOOL = int;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using HRESULT = std::int32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using ULONGLONG = std::uint64_t;
using ATOM = WORD;

// Each handle points to its own incomplete type, so the compiler refuses an HMENU where an HWND is
// expected, and code that sees only these declarations cannot reach into the objects.
struct WindowObject;
struct MenuObject;
struct CursorObject;
struct IconObject;
struct DeviceContextObject;
struct RegionObject;
struct BrushObject;
struct InstanceObject;

using HWND = WindowObject*;
using HMENU = MenuObject*;
using HCURSOR = CursorObject*;
using HICON = IconObject*;
using HDC = DeviceContextObject*;
using HRGN = RegionObject*;
using HBRUSH = BrushObject*;
using HINSTANCE = InstanceObject*;

struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

struct POINT {
    LONG x = 0;
    LONG y = 0;
};

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// Results of the object services: negative is failure.
constexpr HRESULT S_OK = 0;
constexpr HRESULT DD_OK = 0;
// The failure codes have their top bit set and do not fit a signed 32-bit value as written; the
// cast wraps them to negative numbers, which is what FAILED tests.
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);

constexpr bool SUCCEEDED(HRESULT result) {
    return result >= 0;
}
constexpr bool FAILED(HRESULT result) {
    return result < 0;
}

constexpr WORD LOWORD(std::uintptr_t value) {
    return static_cast<WORD>(value & 0xFFFF);
}
// The half comes back unsigned: 0xFFFF reads as 65535 and must be cast to short to give -1, as
// GET_WHEEL_DELTA_WPARAM does.
constexpr WORD HIWORD(std::uintptr_t value) {
    return static_cast<WORD>((value >> 16) & 0xFFFF);
}
constexpr LPARAM MAKELPARAM(WORD low, WORD high) {
    // Widening to DWORD before the shift keeps a high word of 0x8000 or more from overflowing int:
    // 10 and 0xFFFF give 0xFFFF000A.
    return static_cast<LPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}

} // namespace platform
