// A module file is checked against its own headers before the loader maps it:
// a copy cut short anywhere is named as such, and a whole one passes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/shell/program_module.h"
#include "platform/text/text_list.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::shell::moduleCutShort;
using platform::text::readFileBytes;
using platform::text::writeFileAtomically;

}  // namespace

// The test program is a shared object of the same make as the modules, its
// section headers at the end of the file as theirs are: every cut loses part
// of what its headers promise, from one within the first 16 bytes to the
// last byte alone.
TEST(ProgramModule, ACopyCutShortAnywhereIsNamedAndAWholeOnePasses) {
    const std::string whole = readFileBytes("/proc/self/exe");
    ASSERT_GT(whole.size(), 100000u);
    zvtest::TempDir dir;
    const fs::path copy = dir / "module.so";
    writeFileAtomically(copy, whole);
    EXPECT_EQ(moduleCutShort(copy), "");
    const std::vector<std::size_t> cuts = {
        4, 10, 63, 64, 4096, whole.size() / 2, 100000, whole.size() - 1};
    for (std::size_t cut : cuts) {
        SCOPED_TRACE("cut to " + std::to_string(cut) + " bytes");
        writeFileAtomically(copy, whole.substr(0, cut));
        const std::string said = moduleCutShort(copy);
        EXPECT_EQ(
            said.rfind("it holds " + std::to_string(cut) + " bytes; its headers reach to byte ", 0),
            0u)
            << said;
    }
}

// What the loader turns away by itself before mapping anything is left to it,
// so its own reason is the one the person reads.
TEST(ProgramModule, AFileTheLoaderRefusesUnmappedIsLeftToIt) {
    zvtest::TempDir dir;
    std::string otherClass = readFileBytes("/proc/self/exe").substr(0, 4096);
    otherClass[4] = sizeof(void*) == 8 ? 1 : 2;  // ELFCLASS32 on a 64-bit machine
    const std::vector<std::pair<const char*, std::string>> files = {
        {"text", "not a module\n"},
        {"empty", ""},
        {"three bytes of the mark",
         "\x7f"
         "EL"},
        {"another class", otherClass},
    };
    for (const auto& [what, bytes] : files) {
        writeFileAtomically(dir / "module.so", bytes);
        EXPECT_EQ(moduleCutShort(dir / "module.so"), "") << what;
    }
    EXPECT_EQ(moduleCutShort(dir / "missing.so"), "");
}
