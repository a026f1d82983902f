#include "foundation/LogFile.h"

#include "foundation/AppContext.h"
#include "foundation/LanguagePacks.h"
#include "foundation/TextCodec.h"
#include "platform/AppError.h"
#include "platform/SystemServices.h"

namespace zlv {

void TErrorLog::Add(std::wstring_view errorText)
{
    std::lock_guard lock(FLock);
    FList.emplace_back(errorText);
    for (const auto& echo : FEchoes)
        echo(errorText);
}

void TErrorLog::SetEcho(std::function<void(std::wstring_view)> echo)
{
    std::lock_guard lock(FLock);
    FEchoes.clear();
    if (echo)
        FEchoes.push_back(std::move(echo));
}

void TErrorLog::AddEcho(std::function<void(std::wstring_view)> echo)
{
    std::lock_guard lock(FLock);
    FEchoes.push_back(std::move(echo));
}

void TErrorLog::SetAppendedFile(std::wstring fileName)
{
    std::lock_guard lock(FLock);
    FAppendedFile = std::move(fileName);
}

void TErrorLog::Clear()
{
    std::lock_guard lock(FLock);
    FList.clear();
}

void TErrorLog::Delete(size_t index)
{
    std::lock_guard lock(FLock);
    if (index < FList.size())
        FList.erase(FList.begin() + static_cast<std::ptrdiff_t>(index));
}

void TErrorLog::SaveToFile(SystemServices& sys, const std::wstring& fileName) const
{
    std::lock_guard lock(FLock);
    if (!FAppendedFile.empty() && fileName == FAppendedFile)
        return;
    sys.WriteFileAtomic(fileName, EncodeUtf16LE(JoinLinesCrLf(FList), true));
}

void TErrorLog::LoadFromFile(SystemServices& sys, const std::wstring& fileName)
{
    std::lock_guard lock(FLock);
    const std::wstring text = DecodeUtf16LE(sys.ReadFileBytes(fileName));
    FList.clear();
    for (auto line : SplitLines(text))
        FList.emplace_back(line);
}

std::vector<std::wstring> TErrorLog::Lines() const
{
    std::lock_guard lock(FLock);
    return FList;
}

std::wstring EventLine(std::wstring_view timeStamp, std::wstring_view keyword,
                       std::wstring_view text)
{
    std::wstring line(timeStamp);
    line += L' ';
    line += keyword;
    line += L": ";
    line += text;
    return line;
}

std::wstring PlainEvent(std::wstring_view timeStamp, std::wstring_view marker)
{
    std::wstring line(timeStamp);
    line += L' ';
    line += marker;
    return line;
}

std::wstring LabelLine(std::wstring_view label, std::wstring_view value)
{
    std::wstring line(label);
    if (line.size() < 13)
        line.append(13 - line.size(), L' ');
    line += value;
    return line;
}

std::wstring SeparatorLine(std::wstring_view text)
{
    std::wstring line(text);
    if (line.size() < 80)
        line.append(80 - line.size(), L'-');
    return line;
}

void AddErrorBlock(AppContext& ctx, std::wstring_view message)
{
    ctx.ErrorLog.Add(L"");
    ctx.ErrorLog.Add(SeparatorLine());
    ctx.ErrorLog.Add(EventLine(ctx.sys.TimeStamp(), L"Error", message));
}

std::wstring ErrorBoxTitle(AppContext& ctx)
{
    return PackTexts(ctx.sys, ctx.paths.LanguageFile, L"Message").Text(L"ErrorTitle", L"ZLV");
}

void ReportError(AppContext& ctx, const AppError& error)
{
    if (ctx.LogToFile) {
        ctx.ErrorLog.Add(EventLine(ctx.sys.TimeStamp(), L"Error", error.Message()));
        return;
    }
    ctx.sys.ShowMessageBox(error.Kind() + L": \r" + error.Message(), ErrorBoxTitle(ctx),
                           MessageIcon::Error);
}

void ReportErrorText(AppContext& ctx, std::wstring_view message)
{
    ReportErrorText(ctx, message, message);
}

void ReportErrorText(AppContext& ctx, std::wstring_view logMessage, std::wstring_view boxMessage)
{
    if (ctx.LogToFile) {
        ctx.ErrorLog.Add(EventLine(ctx.sys.TimeStamp(), L"Error", logMessage));
        return;
    }
    ctx.sys.ShowMessageBox(std::wstring(boxMessage), ErrorBoxTitle(ctx), MessageIcon::Error);
}

} // namespace zlv
