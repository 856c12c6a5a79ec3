#pragma once
#include <filesystem>
#include <string>

// A workbook of this folder's fixtures.
inline std::filesystem::path fixture(const std::string& name) {
    return std::filesystem::path(ZV_SOURCE_DIR) / "tests/platform/workbooks/fixtures" / name;
}
