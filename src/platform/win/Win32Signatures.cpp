// The Authenticode check of Win32System's held files, through the system's trust verification
// (WinVerifyTrust), so that a signature counts exactly where Windows itself trusts it.

#include "platform/win/Win32System.h"

#include <windows.h>

#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <iterator>

namespace zlv {

namespace {

// The verification keeps state between its verify and close calls; closing frees it.
class TrustState {
public:
    TrustState(WINTRUST_DATA& data, GUID& action) : data_(data), action_(action) {}
    ~TrustState()
    {
        data_.dwStateAction = WTD_STATEACTION_CLOSE;
        ::WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action_, &data_);
    }
    TrustState(const TrustState&) = delete;
    TrustState& operator=(const TrustState&) = delete;

private:
    WINTRUST_DATA& data_;
    GUID& action_;
};

// The common name of the certificate that signed, as Windows shows it in the file's properties.
std::wstring SignerName(HANDLE state)
{
    CRYPT_PROVIDER_DATA* provider = ::WTHelperProvDataFromStateData(state);
    if (!provider)
        return {};
    CRYPT_PROVIDER_SGNR* signer = ::WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0);
    if (!signer)
        return {};
    CRYPT_PROVIDER_CERT* cert = ::WTHelperGetProvCertFromChain(signer, 0);
    if (!cert || !cert->pCert)
        return {};
    wchar_t name[256] = {};
    const DWORD length = ::CertGetNameStringW(cert->pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0,
                                              nullptr, name, static_cast<DWORD>(std::size(name)));
    return length > 1 ? std::wstring(name, length - 1) : std::wstring();
}

} // namespace

SignatureCheck FileSignature(void* file, const std::wstring& path, bool checkRevocation)
{
    WINTRUST_FILE_INFO info = {};
    info.cbStruct = sizeof info;
    info.pcwszFilePath = path.c_str();
    info.hFile = file;
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    WINTRUST_DATA data = {};
    data.cbStruct = sizeof data;
    data.dwUIChoice = WTD_UI_NONE;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &info;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    // Offline media are the rule: without revocation checking nothing is fetched from the
    // network, so an unattended run never waits for it.
    data.fdwRevocationChecks = checkRevocation ? WTD_REVOKE_WHOLECHAIN : WTD_REVOKE_NONE;
    data.dwProvFlags = checkRevocation ? WTD_REVOCATION_CHECK_CHAIN
                                       : WTD_REVOCATION_CHECK_NONE | WTD_CACHE_ONLY_URL_RETRIEVAL;
    const LONG result = ::WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    const TrustState state(data, action);

    SignatureCheck check;
    check.error = result == ERROR_SUCCESS ? 0 : static_cast<SysError>(result);
    switch (result) {
    case ERROR_SUCCESS:
        check.status = SignatureCheck::Status::Valid;
        break;
    case TRUST_E_NOSIGNATURE:
    case TRUST_E_SUBJECT_FORM_UNKNOWN:
    case TRUST_E_PROVIDER_UNKNOWN:
    // Wine's answer for a kind of file it has no signature format for (a script, a text).
    case ERROR_INVALID_PARAMETER:
        check.status = SignatureCheck::Status::Unsigned;
        break;
    default:
        check.status = SignatureCheck::Status::Invalid;
        break;
    }
    if (check.status != SignatureCheck::Status::Unsigned)
        check.signer = SignerName(data.hWVTStateData);
    return check;
}

} // namespace zlv
