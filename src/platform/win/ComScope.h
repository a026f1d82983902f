#pragma once
// COM on the calling thread: a scope that initialises the library for as long as it lives, and
// an owning interface pointer.

#include "platform/win/Handles.h"

#include <objbase.h>

namespace zlv {

class ComScope {
public:
    // S_FALSE (already initialised on this thread) still needs its matching CoUninitialize.
    ComScope() : initialised_(SUCCEEDED(CoInitialize(nullptr))) {}
    ~ComScope()
    {
        if (initialised_)
            CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    bool initialised_;
};

template <typename Interface> struct ComTraits {
    using Type = Interface*;
    static Type Invalid() { return nullptr; }
    static void Close(Type p) { p->Release(); }
};

template <typename Interface> using ComPtr = UniqueHandle<ComTraits<Interface>>;

// The out-parameter of CoCreateInstance and QueryInterface.
template <typename Interface> void** PutVoid(ComPtr<Interface>& pointer)
{
    return reinterpret_cast<void**>(pointer.Put());
}

} // namespace zlv
