#pragma once
// The errors the program raises and catches. Each carries the name of its kind, which edit mode
// shows in front of the message ("EFCreateError: ..."), and the message itself.

#include <stdexcept>
#include <string>

namespace zlv {

class AppError : public std::runtime_error {
public:
    AppError(std::wstring kind, std::wstring message)
        : std::runtime_error("zelvarin error"), kind_(std::move(kind)), message_(std::move(message))
    {
    }
    const std::wstring& Kind() const { return kind_; }
    const std::wstring& Message() const { return message_; }

private:
    std::wstring kind_;
    std::wstring message_;
};

// Kind names, as the log and the message boxes of edit mode show them.
inline constexpr const wchar_t* kFileOpenError = L"EFOpenError";
inline constexpr const wchar_t* kFileCreateError = L"EFCreateError";
inline constexpr const wchar_t* kOsError = L"EOSError";
inline constexpr const wchar_t* kConvertError = L"EConvertError";
inline constexpr const wchar_t* kRegistryError = L"ERegistryException";

// An automation (COM/IDispatch) failure: its message and the HRESULT or SCODE that came back.
class OleError : public AppError {
public:
    OleError(std::wstring message, long code)
        : AppError(L"EOleException", std::move(message)), code_(code)
    {
    }
    long Code() const { return code_; }

private:
    long code_;
};

} // namespace zlv
