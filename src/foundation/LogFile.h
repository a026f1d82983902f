#pragma once
// The event log: a locked list of lines saved to EventLogFile (UTF-16LE with byte-order mark,
// every line ending with CR LF), the shapes of its lines, and the program's error convention.

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace zlv {

class AppError;
class SystemServices;
struct AppContext;

class TErrorLog {
public:
    TErrorLog() = default;
    TErrorLog(const TErrorLog&) = delete;
    TErrorLog& operator=(const TErrorLog&) = delete;

    void Add(std::wstring_view errorText);
    void Clear();
    void Delete(size_t index);
    // Replaces the file with all lines; throws AppError(kFileCreateError) when it can't.
    void SaveToFile(SystemServices& sys, const std::wstring& fileName) const;
    // Replaces the lines by those of the file, read as UTF-16LE; throws AppError(kFileOpenError).
    void LoadFromFile(SystemServices& sys, const std::wstring& fileName);
    std::vector<std::wstring> Lines() const;
    // Every line added from now on also goes to `echo` as it is added, in order: whoever
    // watches an unattended start sees its progress. Lines loaded from a file are not echoed.
    // SetEcho replaces every echo (nullptr: none); AddEcho adds one after the others.
    void SetEcho(std::function<void(std::wstring_view)> echo);
    void AddEcho(std::function<void(std::wstring_view)> echo);
    // The file that an echo appends each line to as it is added: saving the whole list to it
    // would only drop the lines that other programs appended meanwhile, so SaveToFile of this
    // file writes nothing.
    void SetAppendedFile(std::wstring fileName);

private:
    mutable std::mutex FLock;
    std::vector<std::wstring> FList;
    std::vector<std::function<void(std::wstring_view)>> FEchoes;
    std::wstring FAppendedFile;
};

// Line shapes ---------------------------------------------------------------------------------
// timeStamp + " " + keyword + ": " + text, for "Error", "OK" and "Break" events.
std::wstring EventLine(std::wstring_view timeStamp, std::wstring_view keyword,
                       std::wstring_view text);
// timeStamp + " " + marker, for " System reboot", " (Install)" and the like.
std::wstring PlainEvent(std::wstring_view timeStamp, std::wstring_view marker);
// The label padded with blanks to 13 characters, then the value.
std::wstring LabelLine(std::wstring_view label, std::wstring_view value);
// The text padded with hyphens to 80 characters; the plain separator is "-------------- ".
std::wstring SeparatorLine(std::wstring_view text = L"-------------- ");

// Adds an error block: an empty line, a separator and the "Error" event line.
void AddErrorBlock(AppContext& ctx, std::wstring_view message);

// The error convention. With LogToFile the message becomes one " Error: " event line; in edit
// mode it is shown in a "ZLV" message box. For a caught error the box shows its kind first.
// The error box's title: the pack's ErrorTitle in the [Message] section, else "ZLV".
std::wstring ErrorBoxTitle(AppContext& ctx);
void ReportError(AppContext& ctx, const AppError& error);
void ReportErrorText(AppContext& ctx, std::wstring_view message);
// The same where the log line and the message box word the condition differently.
void ReportErrorText(AppContext& ctx, std::wstring_view logMessage, std::wstring_view boxMessage);

} // namespace zlv
