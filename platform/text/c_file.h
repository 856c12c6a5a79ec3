#pragma once
#include <cstdio>
#include <memory>

namespace platform::text {

// A C stream owned by its scope: closed however the scope is left.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using CFile = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace platform::text
