#pragma once
// The Windows Installer database functions behind MsiProductReader: the package is opened
// read-only as a database, with the user interface level at none, and its Property table and
// summary are read.

#include "install/MsiProduct.h"

namespace zlv {

class MsiDatabaseReader final : public MsiProductReader {
public:
    std::optional<MsiProduct> ReadProduct(const std::wstring& path) override;
};

} // namespace zlv
