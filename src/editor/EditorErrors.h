#pragma once
// The editor's error box: each routine that names an error caption catches what fails inside it
// and shows the error's kind, ": ", a CR and its message under that caption, whatever LogToFile
// says. The routine then ends; what it changed before the failure stays changed.

#include "editor/Askers.h"
#include "platform/AppError.h"

#include <exception>
#include <string>

namespace zlv {

// "EFCreateError: \r<message>"
std::wstring EditorErrorText(const AppError& error);
std::wstring EditorErrorText(const std::exception& error);

// Runs the routine; a failure shows the error box under the caption. True when it ran through.
template <class Routine> bool Guarded(Askers& askers, const wchar_t* caption, Routine&& routine)
{
    try {
        routine();
        return true;
    } catch (const AppError& e) {
        askers.ShowMessage(EditorErrorText(e), caption, MessageIcon::Error);
    } catch (const std::exception& e) {
        askers.ShowMessage(EditorErrorText(e), caption, MessageIcon::Error);
    }
    return false;
}

} // namespace zlv
