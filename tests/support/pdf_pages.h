#pragma once
// What a PDF file puts on its pages, as poppler's tools read it: each page's
// size, its words with their boxes (pdftotext -bbox), and where anything at
// all is drawn on it (pdftoppm), for checking printouts against the printable
// area of the page they were made for.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace zvtest {

struct PdfWord {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;  // points from the paper's top-left corner
    std::string text;
};

struct PdfPage {
    double width = 0, height = 0;  // points
    std::vector<PdfWord> words;
};

// The printable area of a page: the paper less its margins, in points.
struct PrintableArea {
    double left = 0, top = 0, right = 0, bottom = 0;
};

inline std::string pdfToolOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

inline double pdfAttribute(const std::string& line, const std::string& name) {
    const std::size_t at = line.find(name + "=\"");
    if (at == std::string::npos) return 0;
    return std::stod(line.substr(at + name.size() + 2));
}

// The pages of `pdf` with their words; empty when the file cannot be read.
inline std::vector<PdfPage> pdfPages(const std::filesystem::path& pdf) {
    std::istringstream html(pdfToolOutput("pdftotext -bbox '" + pdf.string() + "' - 2>/dev/null"));
    std::vector<PdfPage> pages;
    for (std::string line; std::getline(html, line);) {
        if (line.find("<page ") != std::string::npos) {
            pages.push_back({pdfAttribute(line, "width"), pdfAttribute(line, "height"), {}});
        } else if (line.find("<word ") != std::string::npos && !pages.empty()) {
            const std::size_t open = line.find('>'), close = line.rfind("</word>");
            PdfWord word{pdfAttribute(line, "xMin"), pdfAttribute(line, "yMin"),
                         pdfAttribute(line, "xMax"), pdfAttribute(line, "yMax"),
                         line.substr(open + 1, close - open - 1)};
            pages.back().words.push_back(std::move(word));
        }
    }
    return pages;
}

// The words of a page by line: those whose tops lie within a point of each
// other, left to right.
inline std::vector<std::vector<PdfWord>> pdfLines(const PdfPage& page) {
    std::vector<PdfWord> words = page.words;
    std::stable_sort(words.begin(), words.end(),
                     [](const PdfWord& a, const PdfWord& b) { return a.yMin < b.yMin - 1; });
    std::vector<std::vector<PdfWord>> lines;
    for (const PdfWord& w : words) {
        if (lines.empty() || w.yMin > lines.back().front().yMin + 1) lines.emplace_back();
        lines.back().push_back(w);
    }
    for (auto& line : lines)
        std::sort(line.begin(), line.end(),
                  [](const PdfWord& a, const PdfWord& b) { return a.xMin < b.xMin; });
    return lines;
}

inline std::string lineText(const std::vector<PdfWord>& line) {
    std::string text;
    for (const PdfWord& w : line) text += (text.empty() ? "" : " ") + w.text;
    return text;
}

// The lines that stand on more than one page, word for word: a report's
// column heads and headings repeated on each page.
inline std::set<std::string> repeatedLines(const std::vector<PdfPage>& pages) {
    std::map<std::string, int> pagesOf;
    for (const PdfPage& page : pages) {
        std::set<std::string> onPage;
        for (const auto& line : pdfLines(page)) onPage.insert(lineText(line));
        for (const std::string& text : onPage) ++pagesOf[text];
    }
    std::set<std::string> repeated;
    for (const auto& [text, count] : pagesOf)
        if (count > 1) repeated.insert(text);
    return repeated;
}

// How often each word stands in the pages, leaving out the lines that
// `furniture` picks by their text (words joined by blanks): a running
// heading, repeated on every page, stands as often as there are pages.
template <class Furniture>
std::map<std::string, int> wordCounts(const std::vector<PdfPage>& pages, Furniture furniture) {
    std::map<std::string, int> counts;
    for (const PdfPage& page : pages) {
        for (const auto& line : pdfLines(page)) {
            if (furniture(lineText(line))) continue;
            for (const PdfWord& w : line) ++counts[w.text];
        }
    }
    return counts;
}

// The words of `reference` that `found` counts fewer times, each with how
// many are missing, "" when none is.
inline std::string missingWords(const std::map<std::string, int>& reference,
                                const std::map<std::string, int>& found) {
    std::string missing;
    for (const auto& [word, count] : reference) {
        auto it = found.find(word);
        const int there = it == found.end() ? 0 : it->second;
        if (there < count) missing += "\"" + word + "\" x" + std::to_string(count - there) + " ";
    }
    return missing;
}

// The words of `pages` that reach past `area` by more than `slack` points.
inline std::string wordsOutside(const std::vector<PdfPage>& pages, const PrintableArea& area,
                                double slack = 0.5) {
    std::string outside;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        for (const PdfWord& w : pages[p].words) {
            if (w.xMin < area.left - slack || w.yMin < area.top - slack ||
                w.xMax > area.right + slack || w.yMax > area.bottom + slack) {
                std::ostringstream said;
                said << "page " << p + 1 << " \"" << w.text << "\" at " << w.xMin << "-" << w.xMax
                     << " x " << w.yMin << "-" << w.yMax << "; ";
                outside += said.str();
            }
        }
    }
    return outside;
}

// The pages of `pdf` on which something dark is drawn beyond `area` (by more
// than a pixel at 36 dots per inch), each named with the first such place;
// "" when nothing is. `scratch` is a folder for the rendered pages.
inline std::string inkOutside(const std::filesystem::path& pdf, const PrintableArea& area,
                              const std::filesystem::path& scratch) {
    constexpr int dpi = 36;
    const std::string stem = (scratch / pdf.stem()).string() + "-ink";
    pdfToolOutput("pdftoppm -gray -r " + std::to_string(dpi) + " '" + pdf.string() + "' '" + stem +
                  "' 2>/dev/null");
    std::string outside;
    std::vector<std::filesystem::path> rendered;
    for (const auto& entry : std::filesystem::directory_iterator(scratch))
        if (entry.path().string().starts_with(stem) && entry.path().extension() == ".pgm")
            rendered.push_back(entry.path());
    std::sort(rendered.begin(), rendered.end());
    for (const std::filesystem::path& page : rendered) {
        std::ifstream in(page, std::ios::binary);
        std::string magic;
        int width = 0, height = 0, maxValue = 0;
        in >> magic >> width >> height >> maxValue;
        in.get();
        const std::vector<unsigned char> pixels((std::istreambuf_iterator<char>(in)), {});
        if (magic != "P5" || pixels.size() < static_cast<std::size_t>(width) * height) {
            outside += page.filename().string() + " unreadable; ";
            continue;
        }
        const double perPoint = dpi / 72.0;
        const int left = static_cast<int>(area.left * perPoint) - 1;
        const int top = static_cast<int>(area.top * perPoint) - 1;
        const int right = static_cast<int>(area.right * perPoint + 0.999) + 1;
        const int bottom = static_cast<int>(area.bottom * perPoint + 0.999) + 1;
        for (int y = 0; y < height; ++y) {
            bool found = false;
            for (int x = 0; x < width && !found; ++x) {
                if (x >= left && x < right && y >= top && y < bottom) continue;
                if (pixels[static_cast<std::size_t>(y) * width + x] < 160) {
                    std::ostringstream said;
                    said << page.filename().string() << " at " << x / perPoint << ","
                         << y / perPoint << " pt; ";
                    outside += said.str();
                    found = true;
                }
            }
            if (found) break;
        }
        std::filesystem::remove(page);
    }
    return outside;
}

}  // namespace zvtest
