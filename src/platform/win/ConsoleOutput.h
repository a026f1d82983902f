#pragma once
// The console, file or pipe that whoever started the program watches, for a program of the
// Windows (GUI) subsystem: Windows gives such a program no console of its own. Output redirected
// by the parent (cmd's "> file", a pipe of an engine that captures output) arrives as standard
// output and gets UTF-8 lines; otherwise the parent's console, when it has one, gets the lines
// through WriteConsoleW. With neither, lines go nowhere.

#include "platform/win/Handles.h"

#include <string_view>

namespace zlv {

class ConsoleOutput {
public:
    ConsoleOutput();
    ConsoleOutput(const ConsoleOutput&) = delete;
    ConsoleOutput& operator=(const ConsoleOutput&) = delete;

    // Writes the line and a line end; a failed write is dropped: the log still holds the line.
    void WriteLine(std::wstring_view line);

private:
    enum class Kind { None, Redirected, Console };
    Kind kind_ = Kind::None;
    HANDLE redirected_ = nullptr; // the parent's handle: not ours to close
    FileHandle console_;
};

} // namespace zlv
