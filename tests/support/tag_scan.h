#pragma once
// Reads printed tag barcodes back: a PDF of tag sheets cut into one image per
// tag place and given to zbarimg (zbar-tools), for the scan tests of both
// programs' tags.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace zvtest {

inline std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    pclose(pipe);
    return out;
}

inline bool toolsPresent() {
    return std::system("command -v zbarimg >/dev/null && command -v pdftoppm >/dev/null") == 0;
}

// The codes on the sheets, as "CODE-128:..." and "I2/5:...". Tiles are made
// in `dir` and removed again.
inline std::multiset<std::string> scanTagPdf(const std::filesystem::path& pdf, int dpi,
                                             const std::filesystem::path& dir) {
    // The scanner counts a code once per image, so each tag place of each
    // page becomes an image of its own: two columns of half the paper's
    // width, rows of 2 inches from the paper's top.
    const std::string info = run("pdfinfo '" + pdf.string() + "'");
    const std::size_t at = info.find("Pages:");
    const int pages = at == std::string::npos ? 0 : std::stoi(info.substr(at + 6));
    const int width = dpi * 17 / 4, height = dpi * 2;
    for (int page = 1; page <= pages; ++page)
        for (int row = 0; row < 6; ++row)
            for (int column = 0; column < 2; ++column) {
                const std::string tile =
                    (dir / ("tile-" + std::to_string(page) + "-" + std::to_string(row) + "-" +
                            std::to_string(column)))
                        .string();
                run("pdftoppm -png -singlefile -r " + std::to_string(dpi) + " -f " +
                    std::to_string(page) + " -l " + std::to_string(page) + " -x " +
                    std::to_string(column * width) + " -y " + std::to_string(row * height) +
                    " -W " + std::to_string(width) + " -H " + std::to_string(height) + " '" +
                    pdf.string() + "' '" + tile + "'");
            }
    const std::string named =
        run("zbarimg --quiet -Sdisable -Scode128.enable -Si25.enable -Si25.min-length=8 "
            "--nodbus '" +
            dir.string() + "'/tile-*.png 2>/dev/null");
    std::multiset<std::string> codes;
    std::size_t start = 0;
    while (start < named.size()) {
        std::size_t end = named.find('\n', start);
        if (end == std::string::npos) end = named.size();
        std::string code = named.substr(start, end - start);
        if (code.rfind("I2/5:", 0) == 0 || code.rfind("CODE-128:", 0) == 0) codes.insert(code);
        start = end + 1;
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == ".png") std::filesystem::remove(entry.path());
    return codes;
    return codes;
}

}  // namespace zvtest
