#include "editor/EditorErrors.h"

#include "foundation/Text.h"

#include <new>

namespace zlv {

std::wstring EditorErrorText(const AppError& error)
{
    return error.Kind() + L": \r" + error.Message();
}

std::wstring EditorErrorText(const std::exception& error)
{
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return L"EOutOfMemory: \rOut of memory";
    return L"Exception: \r" + FromUtf8(error.what());
}

} // namespace zlv
