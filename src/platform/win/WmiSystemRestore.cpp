#include "platform/win/WmiSystemRestore.h"

#include "platform/AppError.h"
#include "platform/win/ComScope.h"
#include "platform/win/Win32System.h"

#include <windows.h>

#include <objbase.h>
#include <oleauto.h>

#include <exception>
#include <initializer_list>
#include <iterator>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace zlv {

namespace {

std::wstring SystemText(HRESULT code)
{
    std::wstring text = SystemMessage(static_cast<DWORD>(code));
    // The system ends its texts with a full stop; the code follows in the log.
    while (!text.empty() && (text.back() <= L' ' || text.back() == L'.'))
        text.pop_back();
    return text.empty() ? L"Automation error" : text;
}

void Check(HRESULT hr)
{
    if (FAILED(hr))
        throw OleError(SystemText(hr), hr);
}

class DispatchPtr {
public:
    DispatchPtr() = default;
    DispatchPtr(DispatchPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    DispatchPtr& operator=(DispatchPtr&& other) noexcept
    {
        if (this != &other) {
            Reset();
            p_ = std::exchange(other.p_, nullptr);
        }
        return *this;
    }
    DispatchPtr(const DispatchPtr&) = delete;
    DispatchPtr& operator=(const DispatchPtr&) = delete;
    ~DispatchPtr() { Reset(); }

    // Shares the caller's reference.
    static DispatchPtr AddRef(IDispatch* object)
    {
        DispatchPtr out;
        out.p_ = object;
        if (object)
            object->AddRef();
        return out;
    }
    IDispatch* Get() const { return p_; }
    void** Put()
    {
        Reset();
        return reinterpret_cast<void**>(&p_);
    }

private:
    void Reset()
    {
        if (p_)
            std::exchange(p_, nullptr)->Release();
    }
    IDispatch* p_ = nullptr;
};

class Variant {
public:
    Variant() { VariantInit(&v_); }
    Variant(Variant&& other) noexcept : v_(other.v_) { VariantInit(&other.v_); }
    Variant& operator=(Variant&& other) noexcept
    {
        if (this != &other) {
            VariantClear(&v_);
            v_ = other.v_;
            VariantInit(&other.v_);
        }
        return *this;
    }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    ~Variant() { VariantClear(&v_); }

    VARIANT* Put()
    {
        VariantClear(&v_);
        return &v_;
    }
    VARIANT* Raw() { return &v_; }
    const VARIANT& Get() const { return v_; }

private:
    VARIANT v_;
};

// Filled by a failing Invoke; owns the texts it carries.
struct ExcepInfo {
    ExcepInfo() = default;
    ExcepInfo(const ExcepInfo&) = delete;
    ExcepInfo& operator=(const ExcepInfo&) = delete;
    ~ExcepInfo()
    {
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrDescription);
        SysFreeString(info.bstrHelpFile);
    }
    EXCEPINFO info{};
};

[[noreturn]] void ThrowDispatchException(EXCEPINFO& info)
{
    if (info.pfnDeferredFillIn) {
        // A failed fill-in leaves what is there; the code's own text stands in below.
        info.pfnDeferredFillIn(&info);
        info.pfnDeferredFillIn = nullptr;
    }
    long code = info.scode != 0 ? info.scode : info.wCode;
    if (code == 0)
        code = DISP_E_EXCEPTION;
    std::wstring message;
    if (info.bstrDescription)
        message.assign(info.bstrDescription, SysStringLen(info.bstrDescription));
    while (!message.empty() && message.back() <= L' ')
        message.pop_back();
    if (message.empty())
        message = SystemText(code);
    throw OleError(message, code);
}

using Arg = std::variant<std::wstring_view, int>;

// The arguments of one call, last first, as DISPPARAMS wants them.
class ArgArray {
public:
    explicit ArgArray(std::initializer_list<Arg> args)
    {
        items_.reserve(args.size());
        for (auto it = std::rbegin(args); it != std::rend(args); ++it) {
            VARIANT v;
            VariantInit(&v);
            if (const auto* text = std::get_if<std::wstring_view>(&*it)) {
                v.vt = VT_BSTR;
                v.bstrVal = SysAllocStringLen(text->data(), static_cast<UINT>(text->size()));
                if (!v.bstrVal)
                    throw OleError(SystemText(E_OUTOFMEMORY), E_OUTOFMEMORY);
            } else {
                v.vt = VT_I4;
                v.lVal = std::get<int>(*it);
            }
            items_.push_back(v); // never reallocates: reserved above
        }
    }
    ArgArray(const ArgArray&) = delete;
    ArgArray& operator=(const ArgArray&) = delete;
    ~ArgArray()
    {
        for (auto& v : items_)
            VariantClear(&v);
    }

    DISPPARAMS Params()
    {
        return DISPPARAMS{items_.data(), nullptr, static_cast<UINT>(items_.size()), 0};
    }

private:
    std::vector<VARIANT> items_;
};

Variant CallMethod(IDispatch& object, std::wstring_view name, std::initializer_list<Arg> args)
{
    std::wstring member(name);
    LPOLESTR names[] = {member.data()};
    DISPID id = DISPID_UNKNOWN;
    Check(object.GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id));

    ArgArray arguments(args);
    DISPPARAMS params = arguments.Params();
    Variant result;
    ExcepInfo exception;
    UINT argError = 0;
    const HRESULT hr = object.Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                                     result.Put(), &exception.info, &argError);
    if (hr == DISP_E_EXCEPTION)
        ThrowDispatchException(exception.info);
    Check(hr);
    return result;
}

DispatchPtr ToObject(Variant value)
{
    Variant converted;
    Check(VariantChangeType(converted.Put(), value.Raw(), 0, VT_DISPATCH));
    if (!converted.Get().pdispVal)
        throw OleError(SystemText(E_POINTER), E_POINTER);
    return DispatchPtr::AddRef(converted.Get().pdispVal);
}

int ToInt(Variant value)
{
    Variant converted;
    Check(VariantChangeType(converted.Put(), value.Raw(), 0, VT_I4));
    return converted.Get().lVal;
}

// The class object SystemRestore of root\DEFAULT, reached through a new locator.
DispatchPtr SystemRestoreClass(std::initializer_list<Arg> connectArgs)
{
    CLSID clsid{};
    Check(CLSIDFromProgID(L"WbemScripting.SWbemLocator", &clsid));
    DispatchPtr locator;
    Check(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                           IID_IDispatch, locator.Put()));
    if (!locator.Get())
        throw OleError(SystemText(E_POINTER), E_POINTER);
    DispatchPtr services = ToObject(CallMethod(*locator.Get(), L"ConnectServer", connectArgs));
    return ToObject(CallMethod(*services.Get(), L"Get", {L"SystemRestore"}));
}

// Runs one provider call inside its own COM initialisation. The COM objects of the call are
// released before COM is uninitialised; only OleError and AppError leave.
template <typename Work> int WithCom(Work&& work)
{
    try {
        ComScope com;
        return work();
    } catch (const AppError&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw OleError(SystemText(E_OUTOFMEMORY), E_OUTOFMEMORY);
    } catch (const std::exception&) {
        throw OleError(SystemText(E_UNEXPECTED), E_UNEXPECTED);
    }
}

} // namespace

int WmiSystemRestore::Enable(const std::wstring& drive)
{
    return WithCom([&] {
        DispatchPtr restore = SystemRestoreClass({L"localhost", L"root\\DEFAULT"});
        return ToInt(CallMethod(*restore.Get(), L"Enable", {drive}));
    });
}

int WmiSystemRestore::CreateRestorePoint(const std::wstring& description, int restorePointType,
                                         int eventType)
{
    return WithCom([&] {
        DispatchPtr restore = SystemRestoreClass({L"localhost", L"root\\DEFAULT", L"", L""});
        return ToInt(CallMethod(*restore.Get(), L"CreateRestorePoint",
                                {description, restorePointType, eventType}));
    });
}

} // namespace zlv
