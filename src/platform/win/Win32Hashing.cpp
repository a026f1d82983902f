// The SHA-256 member of Win32System, through the system's CNG hashing (bcrypt).

#include "platform/AppError.h"
#include "platform/win/Handles.h"
#include "platform/win/Win32System.h"

#include <windows.h>

#include <bcrypt.h>

#include <string>
#include <vector>

namespace zlv {

namespace {

// Computes the SHA-256 of a file as 64 lowercase hex digits, reading it in pieces of 1 MiB so that
// memory use does not grow with the file. FileSha256 opens the file and hands it to StreamSha256,
// which opens the algorithm, creates a hash from it, feeds the pieces in file order and then
// finishes. Check turns a failed CNG status into an AppError that names the call.
constexpr size_t kChunk = 1 << 20;
// Messages are handled after this many chunks: often enough for a responsive window, rarely
// enough to cost nothing.
constexpr int kChunksPerPump = 16;

struct AlgorithmTraits {
    using Type = BCRYPT_ALG_HANDLE;
    static Type Invalid() { return nullptr; }
    static void Close(Type h) { ::BCryptCloseAlgorithmProvider(h, 0); }
};

struct HashTraits {
    using Type = BCRYPT_HASH_HANDLE;
    static Type Invalid() { return nullptr; }
    static void Close(Type h) { ::BCryptDestroyHash(h); }
};

void Check(NTSTATUS status, const wchar_t* call)
{
    // The top bit of an NTSTATUS marks warnings and errors, so only those are negative.
    if (status < 0) {
        wchar_t code[16];
        ::wsprintfW(code, L"0x%08lX", static_cast<unsigned long>(status));
        throw AppError(kOsError, std::wstring(call) + L" failed with status " + code + L".");
    }
}

} // namespace

std::wstring Win32System::FileSha256(const std::wstring& path)
{
    return StreamSha256(*OpenInputFile(path), path, *this);
}

std::wstring StreamSha256(InputFile& file, const std::wstring& path, Win32System& sys)
{
    // Declared before the hash, so it is destroyed after it.
    UniqueHandle<AlgorithmTraits> algorithm;
    Check(::BCryptOpenAlgorithmProvider(algorithm.Put(), BCRYPT_SHA256_ALGORITHM, nullptr, 0),
          L"BCryptOpenAlgorithmProvider");
    UniqueHandle<HashTraits> hash;
    // With no object buffer of ours, CNG keeps the hash state itself (Windows 7 and later).
    Check(::BCryptCreateHash(algorithm.Get(), hash.Put(), nullptr, 0, nullptr, 0, 0),
          L"BCryptCreateHash");

    std::vector<char> buffer(kChunk);
    const std::uint64_t size = file.Size();
    int chunks = 0;
    // An empty file skips the loop and gets the hash of no data.
    for (std::uint64_t offset = 0; offset < size;) {
        const size_t read = file.ReadAt(offset, buffer.data(), buffer.size());
        // Nothing read before the expected end, as when the file shrank: offset would stand still
        // and the loop never end.
        if (read == 0)
            throw AppError(kFileOpenError, L"Cannot read file \"" + path + L"\".");
        Check(::BCryptHashData(hash.Get(), reinterpret_cast<PUCHAR>(buffer.data()),
                               static_cast<ULONG>(read), 0),
              L"BCryptHashData");
        offset += read;
        if (++chunks % kChunksPerPump == 0)
            sys.ProcessPendingMessages();
    }
    unsigned char digest[32];
    Check(::BCryptFinishHash(hash.Get(), digest, sizeof digest, 0), L"BCryptFinishHash");

    static constexpr wchar_t kHex[] = L"0123456789abcdef";
    std::wstring text;
    text.reserve(64);
    for (const unsigned char byte : digest) {
        // High half first: 0xA7 gives "a7".
        text += kHex[byte >> 4];
        text += kHex[byte & 15];
    }
    return text;
}

} // namespace zlv
