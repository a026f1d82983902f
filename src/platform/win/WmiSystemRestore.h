#pragma once
// System Restore through WMI's scripting objects, late bound through IDispatch. Every failure of
// COM or of the provider comes out as OleError (message, HRESULT or SCODE).

#include "platform/SystemRestore.h"

namespace zlv {

class WmiSystemRestore final : public SystemRestoreProvider {
public:
    int Enable(const std::wstring& drive) override;
    int CreateRestorePoint(const std::wstring& description, int restorePointType,
                           int eventType) override;
};

} // namespace zlv
