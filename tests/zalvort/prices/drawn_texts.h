#pragma once
// The texts a recorded page drew, in form positions, and the text found at a
// place by how it is aligned.
#include <cmath>
#include <string>
#include <vector>

#include "platform/print/recording.h"
#include "zalvort/prices/statement_run.h"

namespace zvtest {

// A drawn text in form positions: where it starts and where it ends.
struct Drawn {
    double left, right, y;
    std::string text;
    double size;
};

inline std::vector<Drawn> drawnTexts(const std::vector<platform::print::DrawCall>& calls) {
    std::vector<Drawn> out;
    for (const platform::print::DrawCall& c : calls) {
        if (c.op != platform::print::DrawCall::Op::Text) continue;
        const double width = static_cast<double>(c.text.size()) * c.font.size * 0.5;
        out.push_back({c.x + zalvort::prices::pageMargin, c.x + zalvort::prices::pageMargin + width,
                       c.y + zalvort::prices::pageMargin, c.text, c.font.size});
    }
    return out;
}

inline bool near(double a, double b) {
    return std::abs(a - b) < 1e-6;
}

// The text drawn starting at (x, y), or "" when none.
inline std::string leftAt(const std::vector<Drawn>& drawn, double x, double y) {
    for (const Drawn& d : drawn)
        if (near(d.left, x) && near(d.y, y)) return d.text;
    return "";
}
inline std::string rightAt(const std::vector<Drawn>& drawn, double x, double y) {
    for (const Drawn& d : drawn)
        if (near(d.right, x) && near(d.y, y)) return d.text;
    return "";
}
// A money text whose cents start at x.
inline std::string centsAt(const std::vector<Drawn>& drawn, double x, double y) {
    for (const Drawn& d : drawn)
        if (near(d.right - d.size, x) && near(d.y, y)) return d.text;
    return "";
}

}  // namespace zvtest
