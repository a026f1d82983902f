#pragma once
// The System Restore provider of WMI (class SystemRestore of root\DEFAULT, reached through the
// "WbemScripting.SWbemLocator" scripting object, late bound). Each call initialises COM for the
// calling thread and uninitialises it before it returns. An automation failure raises OleError.

#include <string>

namespace zlv {

class SystemRestoreProvider {
public:
    virtual ~SystemRestoreProvider() = default;
    // ConnectServer("localhost", "root\DEFAULT"), Get("SystemRestore"), Enable(drive).
    virtual int Enable(const std::wstring& drive) = 0;
    // ConnectServer("localhost", "root\DEFAULT", "", ""), Get("SystemRestore"),
    // CreateRestorePoint(description, restorePointType, eventType).
    virtual int CreateRestorePoint(const std::wstring& description, int restorePointType,
                                   int eventType) = 0;
};

} // namespace zlv
