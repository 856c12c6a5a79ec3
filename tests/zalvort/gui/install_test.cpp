// `cmake --install` keeps each program with its Qt module, its data and the
// .xls writer: the installed programs run from any folder on the sample list
// and read nothing from the source or build tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/text/text_list.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::text::readFileBytes;

struct Installed {
    zvtest::TempDir dir;
    fs::path prefix = dir / "usr";
    zvtest::ProgramRun install =
        zvtest::runProgram({{ZV_CMAKE, "--install", ZV_BINARY_DIR, "--prefix", prefix.string()},
                            {},
                            dir / "install.err",
                            dir / "install.out",
                            "",
                            std::nullopt});
};

// Whether a program can be watched opening files here (strace may be missing
// or not allowed to trace).
bool canTrace() {
    zvtest::TempDir dir;
    return zvtest::runProgram({{"/usr/bin/strace", "-o", "/dev/null", "/bin/true"},
                               {},
                               dir / "strace.err",
                               "",
                               "",
                               std::nullopt})
               .status == 0;
}

// Runs an installed program without a screen from the root folder, with a
// fresh home. `trace`: a file that receives every file name it touches.
zvtest::ProgramRun runInstalled(const fs::path& program, const char* homeVariable,
                                const fs::path& home, const std::vector<std::string>& args,
                                const fs::path& trace) {
    zvtest::ProgramStart start;
    if (!trace.empty())
        start.argv = {"/usr/bin/strace", "-f", "-qq", "-e", "trace=%file", "-o", trace.string()};
    start.argv.push_back(program.string());
    start.argv.insert(start.argv.end(), args.begin(), args.end());
    start.environment = {{homeVariable, home.string()},
                         {"DISPLAY", std::nullopt},
                         {"WAYLAND_DISPLAY", std::nullopt}};
    start.errors = home.string() + ".err";
    start.folder = "/";
    return zvtest::runProgram(start);
}

// The lines of a trace that name a file of the source or build tree.
std::string treeFilesTouched(const fs::path& trace) {
    std::string touched;
    for (const std::string& line : platform::text::splitLines(readFileBytes(trace)))
        if (line.find(ZV_SOURCE_DIR) != std::string::npos ||
            line.find(ZV_BINARY_DIR) != std::string::npos)
            touched += line + "\n";
    return touched;
}

}  // namespace

// Installed, zalvort sorts the sample list and prints its four reports into
// PDF files, and lumatag barcodes the list; each from the root folder, with a
// fresh home, and (where strace may watch) without touching anything of the
// trees the build came from.
TEST(Install, KeepsEachProgramWithItsModuleDataAndWriter) {
    Installed installed;
    ASSERT_EQ(installed.install.status, 0) << installed.install.messages;
    const fs::path& prefix = installed.prefix;
    for (const char* file :
         {"bin/zalvort", "bin/zalvort_qt.so", "bin/lumatag", "bin/lumatag_qt.so",
          "bin/XlsWrite.jar", "share/zalvort/tables/tdchrt.dat", "share/zalvort/tables/rates.dat",
          "share/zalvort/bitmaps/3602r_p1.png", "share/zalvort/Help/contents.html",
          "share/zalvort/sample.txt", "share/zalvort/site.dat", "share/lumatag/prefs.dat",
          "share/lumatag/fonts.dat"})
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    EXPECT_TRUE(fs::is_directory(prefix / "share/lumatag/Help"));

    const fs::path bin = prefix / "bin";
    const fs::path& dir = installed.dir.path();
    const std::string original = readFileBytes(fs::path(ZV_SOURCE_DIR) / "data/sample.txt");
    // Set-up installs strace; only a system that forbids it to watch is
    // passed over.
    ASSERT_TRUE(fs::exists("/usr/bin/strace")) << "needs strace (package strace)";
    const bool trace = canTrace();
    if (!trace) std::cerr << "strace cannot watch here: the file check is left out\n";
    struct Road {
        const char* program;
        const char* homeVariable;
    };
    for (const Road& road : {Road{"zalvort", "ZALVORT_HOME"}, Road{"lumatag", "LUMATAG_HOME"}}) {
        SCOPED_TRACE(road.program);
        const fs::path list = dir / (std::string(road.program) + "-list.txt");
        platform::text::writeFileAtomically(list, original);
        const fs::path home = dir / (std::string(road.program) + "-home");
        const fs::path traceFile = trace ? dir / (std::string(road.program) + ".trace") : "";
        const zvtest::ProgramRun run = runInstalled(bin / road.program, road.homeVariable, home,
                                                    {list.string(), "NOWARN"}, traceFile);
        EXPECT_EQ(run.status, 0) << run.messages;
        EXPECT_NE(readFileBytes(list), original);
        if (trace) {
            EXPECT_EQ(treeFilesTouched(traceFile), "");
        }
        if (std::string(road.program) == "zalvort") {
            std::vector<std::string> printed;
            for (const auto& entry : fs::directory_iterator(home / "printouts"))
                printed.push_back(entry.path().filename().string());
            EXPECT_EQ(printed.size(), 4u) << run.messages;
            for (const std::string& pdf : printed)
                EXPECT_EQ(readFileBytes(home / "printouts" / pdf).substr(0, 5), "%PDF-") << pdf;
        } else {
            EXPECT_NE(run.messages.find("barcodes have been added"), std::string::npos)
                << run.messages;
        }
    }
}
