/*
 * Finds and reads the files that place a statement's figures on its printed form pages. A page
 * name leads to three files in the bitmaps folder: a layout shared by the form family, a page
 * image, and an optional drawing of shapes. loadFormLayout reads the family layout's 29 points,
 * two lines each, and checks every value against the letter page. loadPageDrawing reads the shapes
 * a page image shows, and printsCurrencySign uses them to tell whether a figure box already
 * carries a "$". Both readers throw UserError naming the file and the 1-based number of the first
 * bad line.
 */
#include "zalvort/statement/form_layout.h"

#include "platform/text/errors.h"
#include "platform/text/numbers.h"
#include "platform/text/text_list.h"

namespace zalvort::prices {

std::string familyKey(std::string_view pageName) {
    // Names shorter than five characters come back whole.
    if (pageName.size() > 4 && pageName[4] == '_') return std::string(pageName.substr(0, 4));
    return std::string(pageName.substr(0, 5));
}

std::filesystem::path layoutFilePath(const std::filesystem::path& bitmapsDir,
                                     std::string_view pageName) {
    // Every page of one family shares this file: "3600fcm_p1" and any other "3600f…" page read
    // 3600f.txt.
    return bitmapsDir / (familyKey(pageName) + ".txt");
}

std::filesystem::path pageImagePath(const std::filesystem::path& bitmapsDir,
                                    std::string_view pageName) {
    return bitmapsDir / (std::string(pageName) + ".png");
}

std::filesystem::path pageDrawingPath(const std::filesystem::path& bitmapsDir,
                                      std::string_view pageName) {
    return bitmapsDir / (std::string(pageName) + ".shapes.txt");
}

std::vector<FormShape> loadPageDrawing(const std::filesystem::path& bitmapsDir,
                                       std::string_view pageName) {
    const std::filesystem::path path = pageDrawingPath(bitmapsDir, pageName);
    std::vector<FormShape> shapes;
    if (!std::filesystem::exists(path)) return shapes;
    const platform::text::TextList file = platform::text::TextList::load(path);
    static const std::pair<std::string_view, FormShape::Kind> kinds[] = {
        {"figure", FormShape::Kind::Figure},
        {"box", FormShape::Kind::Box},
        {"band", FormShape::Kind::Band},
        {"rule", FormShape::Kind::Rule},
        {"text", FormShape::Kind::Text}};
    for (std::size_t line = 1; line < file.count(); ++line) {
        const std::string& text = file.at(line);
        if (text.empty()) continue;
        std::vector<std::string_view> words;
        std::size_t at = 0;
        // Splits on single blanks into at most five words; two blanks in a row make an empty word
        // that fails to parse. Afterwards `at` is just past the blank after the fifth word, so
        // "text 10 20 30 40 Total $" leaves `at` on "Total $".
        while (at <= text.size() && words.size() < 5) {
            const std::size_t end = std::min(text.find(' ', at), text.size());
            words.push_back(std::string_view(text).substr(at, end - at));
            at = end + 1;
        }
        FormShape shape;
        bool known = false;
        // A first word outside the five names leaves `known` false.
        for (const auto& [name, kind] : kinds)
            if (!words.empty() && words[0] == name) shape.kind = kind, known = true;
        // Fewer than five words leave some numbers empty, which is rejected below.
        std::optional<double> v[4];
        for (std::size_t i = 0; i < 4 && i + 1 < words.size(); ++i)
            v[i] = platform::text::parseDecimal(words[i + 1]);
        if (!known || !v[0] || !v[1] || !v[2] || !v[3]) {
            throw platform::UserError("Line " + std::to_string(line + 1) + " of the form drawing " +
                                      path.string() + " is \"" + text +
                                      "\", not a shape and four numbers of points. Install the "
                                      "form pages again.");
        }
        shape.x1 = *v[0], shape.y1 = *v[1], shape.x2 = *v[2], shape.y2 = *v[3];
        // Only text shapes keep the rest of the line. Words after the four numbers of any other
        // shape are ignored, and a text shape with nothing after its numbers has empty text.
        if (shape.kind == FormShape::Kind::Text && at < text.size()) shape.text = text.substr(at);
        shapes.push_back(std::move(shape));
    }
    return shapes;
}

bool printsCurrencySign(const std::vector<FormShape>& shapes, const FormShape& figure) {
    // A "$" text counts only when its box lies wholly inside the figure box, edges included. One
    // that crosses an edge does not count.
    for (const FormShape& s : shapes) {
        if (s.kind == FormShape::Kind::Text && s.text == "$" && s.x1 >= figure.x1 &&
            s.x2 <= figure.x2 && s.y1 >= figure.y1 && s.y2 <= figure.y2)
            return true;
    }
    return false;
}

FormLayout loadFormLayout(const std::filesystem::path& bitmapsDir, std::string_view pageName) {
    const std::filesystem::path path = layoutFilePath(bitmapsDir, pageName);
    const platform::text::TextList file = platform::text::TextList::load(path);
    // Every form is a letter page; a point beyond it would print off the paper.
    constexpr std::int64_t pageWidth = 612, pageHeight = 792;
    // Reads file line `line` (0-based) as one coordinate. The messages count from 1, so the point
    // lines read as 2 to 59.
    auto number = [&](std::size_t line) {
        if (line >= file.count()) {
            throw platform::UserError("The form layout " + path.string() + " ends before line " +
                                      std::to_string(line + 1) +
                                      ": lines 2 to 59 must each hold a whole number of points. "
                                      "Install the layout files again.");
        }
        // Odd lines go across the page, even lines down.
        const std::int64_t most = line % 2 == 1 ? pageWidth : pageHeight;
        // Rejects a non-number, a negative value and anything past the page edge. For example, 700
        // fails on an odd line (limit 612) but passes on an even one (limit 792).
        std::optional<std::int64_t> v = platform::text::parseInt(file.at(line));
        if (!v || *v < 0 || *v > most) {
            throw platform::UserError("Line " + std::to_string(line + 1) + " of the form layout " +
                                      path.string() + " is \"" + file.at(line) +
                                      "\", not a whole number of points from 0 to " +
                                      std::to_string(most) +
                                      " (a place on the page). Correct the line or install the "
                                      "layout files again.");
        }
        // The 792 bound makes the narrowing cast lossless.
        return static_cast<int>(*v);
    };
    FormLayout layout;
    for (int n = 1; n <= layoutPointCount; ++n) {
        const auto line = static_cast<std::size_t>(2 * n - 1);
        layout.point.at(static_cast<std::size_t>(n)) = {number(line), number(line + 1)};
    }
    // The second entries start as copies of their points, so later moves of point5second leave
    // point 5 as read.
    layout.point5second = layout[5];
    layout.point8second = layout[8];
    layout.point28second = layout[28];
    return layout;
}

}  // namespace zalvort::prices
