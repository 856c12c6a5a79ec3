// The Help buttons and the Instructions/Help menu open pages of the program's
// Help folder by name; a page that is missing or a broken link only shows up
// when a user asks for help, so the installed pages are checked here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "lumatag/app/help_menu.h"
#include "lumatag/app/verify_dlog.h"
#include "platform/text/text_list.h"
#include "zalvort/frame/commands.h"

namespace fs = std::filesystem;

namespace {

// The pages are checked where they sit in the source tree under ZV_SOURCE_DIR, not in a build or
// install folder.
const fs::path helpDir = fs::path(ZV_SOURCE_DIR) / "data" / "Help";
// lumatag opens the pages of its own folder.
const fs::path lumatagHelpDir = fs::path(ZV_SOURCE_DIR) / "data" / "lumatag" / "Help";

// Every page the programs open, and who opens it.
struct Page {
    // A file name taken relative to helpDir.
    const char* name;
    // Appears only in failure messages, so a missing page names the menu item or step that would
    // fail.
    const char* openedBy;
};
// The tests treat this table as the full set of zalvort's pages: each must exist, every ".html"
// literal in the sources must appear here, and contents.html must link every entry but itself.
const std::vector<Page> pages = {
    {"contents.html", "Instructions/Help: Table of Contents"},
    {"access.html", "Instructions/Help: For Access Files"},
    {"act.html", "Instructions/Help: For Act! Files"},
    {"ascii.html", "Instructions/Help: For Ascii, CSV, Mail Merge"},
    {"cw.html", "Instructions/Help: For Church Windows Users"},
    {"dbase.html", "Instructions/Help: For dBase Files"},
    {"excel.html", "Instructions/Help: For Excel Files"},
    {"fmp.html", "Instructions/Help: For Filemaker Pro Users"},
    {"mt.html", "Instructions/Help: For MailTracker Users"},
    {"othersoft.html", "Instructions/Help: For Other File Types"},
    {"mailtype.html", "Mail Categories step"},
    {"mailer.html", "Mailer Information step"},
    {"per.html", "Periodicals Settings step"},
    {"prefs.html", "Preferences step"},
    {"stateinfo.html", "Statement Information step"},
    {"tagfonts.html", "Tag Style and Fonts dialog"},
    {"fields.html", "Field Identification dialog"},
    {"sortlists.html", "postal list and ZIP-range editors"},
    {"ratecharts.html", "price pages of the Rates menu"},
};

// The whole file as raw bytes; only byte searches are done on it.
std::string readText(const fs::path& path) {
    return platform::text::readFileBytes(path);
}

// Each char goes through unsigned char before std::tolower, since a negative char value is
// undefined there; the length is unchanged, so positions match the original text.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The targets of the href="..." attributes of a page.
std::vector<std::string> links(const fs::path& page) {
    // The original text is kept so a target's own case survives the lowered search.
    const std::string text = readText(page);
    // Searching the lowered copy also finds HREF=" and Href=", at the same offsets as in the
    // original text.
    const std::string lower = lowered(text);
    const std::string attribute = "href=\"";
    std::vector<std::string> found;
    // Each search restarts one past the last hit. Only double-quoted targets are found.
    for (size_t at = lower.find(attribute); at != std::string::npos;
         at = lower.find(attribute, at + 1)) {
        const size_t from = at + attribute.size();
        const size_t to = text.find('"', from);
        // An unterminated attribute ends the scan instead of taking the rest of the file.
        if (to == std::string::npos) break;
        // Example: <A HREF="Fields.html#top"> gives "Fields.html#top", fragment and case kept.
        found.push_back(text.substr(from, to - from));
    }
    return found;
}

// The names of the string literals "....html" of a source file.
std::vector<std::string> pageLiterals(const std::string& source) {
    // The closing quote is part of the suffix, so only a literal that ends in ".html" matches, not
    // ".html" in running text.
    const std::string suffix = ".html\"";
    std::vector<std::string> found;
    for (size_t at = source.find(suffix); at != std::string::npos;
         at = source.find(suffix, at + 1)) {
        size_t from = at;
        // Walks back over letters, digits and underscores and stops at anything else, such as the
        // opening quote or a "/".
        while (from > 0 && (std::isalnum(static_cast<unsigned char>(source[from - 1])) ||
                            source[from - 1] == '_'))
            --from;
        // Example: "Help/fields.html" stops at "/" and gives "fields.html"; a bare ".html\"" has
        // nothing before it and is skipped.
        if (from < at) found.push_back(source.substr(from, at + suffix.size() - 1 - from));
    }
    return found;
}

// Linear search on the exact name; the table is short.
bool inTable(const std::string& name) {
    return std::any_of(pages.begin(), pages.end(), [&](const Page& p) { return name == p.name; });
}

}  // namespace

TEST(HelpPages, EveryPageTheProgramsOpenExists) {
    for (const Page& page : pages)
        EXPECT_TRUE(fs::is_regular_file(helpDir / page.name))
            << page.name << " (" << page.openedBy << ")";
    // zalvort's menu pages must be in the table, so the first loop has already checked that their
    // files exist.
    for (const auto& menuPage : zalvort::helpPages())
        EXPECT_TRUE(inTable(menuPage.page)) << menuPage.handler << " opens " << menuPage.page;
}

// A page name added to the code must be added to the table above (and written).
TEST(HelpPages, TableCoversEveryPageNamedInTheSources) {
    // A set, so a page named in many files is reported once.
    std::set<std::string> named;
    for (const char* folder : {"zalvort", "lumatag"}) {
        const fs::path root = fs::path(ZV_SOURCE_DIR) / folder;
        // A missing source folder is skipped rather than failing.
        if (!fs::exists(root)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const std::string ext = entry.path().extension().string();
            // Only C++ sources and headers are scanned.
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            for (const std::string& name : pageLiterals(readText(entry.path()))) named.insert(name);
        }
    }
    // Guards against a wrong root or a broken scan passing the test with nothing to check.
    EXPECT_FALSE(named.empty());
    for (const std::string& name : named) EXPECT_TRUE(inTable(name)) << name;
}

TEST(HelpPages, LumatagOpensPagesOfItsOwnFolder) {
    std::vector<std::string> opened;
    // Both the menu's pages and Field Identification's page are gathered.
    for (const auto& page : lumatag::app::helpPages) opened.emplace_back(page.page);
    opened.emplace_back(lumatag::app::FieldIdentification::helpPage);
    for (const std::string& page : opened) {
        // ASSERT stops the test here, because substr(5) below assumes the five-character "Help/"
        // prefix.
        ASSERT_TRUE(page.starts_with("Help/")) << page;
        EXPECT_TRUE(fs::is_regular_file(lumatagHelpDir / page.substr(5))) << page;
    }
    const std::vector<std::string> contentsLinks = links(lumatagHelpDir / "contents.html");
    for (const std::string& page : opened) {
        const std::string name = page.substr(5);
        // contents.html need not link to itself.
        if (name == "contents.html") continue;
        EXPECT_NE(std::find(contentsLinks.begin(), contentsLinks.end(), name), contentsLinks.end())
            << "lumatag's contents.html does not link " << name;
    }
}

TEST(HelpPages, ContentsLinksEveryPageAndEveryLinkResolves) {
    const std::vector<std::string> contentsLinks = links(helpDir / "contents.html");
    for (const Page& page : pages) {
        if (std::string(page.name) == "contents.html") continue;
        EXPECT_NE(std::find(contentsLinks.begin(), contentsLinks.end(), page.name),
                  contentsLinks.end())
            << "contents.html does not link " << page.name;
    }
    // Every page in both folders, including pages no code opens, has its links checked against its
    // own folder.
    for (const fs::path& dir : {helpDir, lumatagHelpDir})
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.path().extension() != ".html") continue;
            const std::string name = entry.path().filename().string();
            for (const std::string& target : links(entry.path())) {
                // Any colon counts as a scheme ("http:", "mailto:"), so such a link is refused.
                EXPECT_EQ(target.find(':'), std::string::npos)
                    << name << " links outside: " << target;
                // The fragment is cut off; "#top" alone leaves an empty name, a link within the
                // same page, which is accepted.
                const std::string file = target.substr(0, target.find('#'));
                EXPECT_TRUE(file.empty() || fs::is_regular_file(dir / file))
                    << name << " -> " << target;
            }
        }
}

// The pages are opened by whatever browser the desktop has, offline.
TEST(HelpPages, PagesArePlainUtf8Html) {
    for (const fs::path& dir : {helpDir, lumatagHelpDir})
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.path().extension() != ".html") continue;
            const std::string name = entry.path().filename().string();
            // Lowered so that a tag or attribute in any case still matches.
            const std::string text = lowered(readText(entry.path()));
            EXPECT_NE(text.find("<meta charset=\"utf-8\">"), std::string::npos) << name;
            EXPECT_NE(text.find("</html>"), std::string::npos) << name;
            // Nothing is loaded besides the page itself (links are checked above).
            for (const char* loader : {"<script", "<link", "<iframe", "src=", "@import", "url("})
                EXPECT_EQ(text.find(loader), std::string::npos) << name << " uses " << loader;
        }
}
