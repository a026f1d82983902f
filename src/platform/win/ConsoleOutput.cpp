#include "platform/win/ConsoleOutput.h"

#include <windows.h>

#include <string>

namespace zlv {

ConsoleOutput::ConsoleOutput()
{
    const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (out && out != INVALID_HANDLE_VALUE) {
        DWORD mode = 0;
        const DWORD type = ::GetFileType(out);
        if (type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE ||
            (type == FILE_TYPE_CHAR && !::GetConsoleMode(out, &mode))) {
            kind_ = Kind::Redirected;
            redirected_ = out;
            // Installers would inherit the output too: one that leaves a process behind would
            // keep an engine's pipe open, and the engine waiting for its end, after this
            // program ended. Failing that, the installers inherit it as before.
            for (const DWORD which : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE})
                if (const HANDLE handle = ::GetStdHandle(which);
                    handle && handle != INVALID_HANDLE_VALUE)
                    ::SetHandleInformation(handle, HANDLE_FLAG_INHERIT, 0);
            return;
        }
    }
    // ERROR_ACCESS_DENIED: already attached, as a console handed down to us would be.
    if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::GetLastError() != ERROR_ACCESS_DENIED)
        return;
    console_ = FileHandle(::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        0, nullptr));
    if (console_)
        kind_ = Kind::Console;
}

void ConsoleOutput::WriteLine(std::wstring_view line)
{
    DWORD written = 0;
    if (kind_ == Kind::Console) {
        const std::wstring text = std::wstring(line) + L"\r\n";
        ::WriteConsoleW(console_.Get(), text.data(), static_cast<DWORD>(text.size()), &written,
                        nullptr);
    } else if (kind_ == Kind::Redirected) {
        std::string bytes;
        const int size = ::WideCharToMultiByte(
            CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0, nullptr, nullptr);
        if (size > 0) {
            bytes.resize(static_cast<size_t>(size));
            ::WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()),
                                  bytes.data(), size, nullptr, nullptr);
        }
        bytes += "\r\n";
        ::WriteFile(redirected_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }
}

} // namespace zlv
