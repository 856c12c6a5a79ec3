#pragma once
// The pages a person may choose in Page Setup or Printer Setup, for printing
// the programs' printouts on each and checking them with pdf_pages.h.
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "tests/support/pdf_pages.h"
#include "tests/support/temp_dir.h"

namespace zvtest {

struct PageSetup {
    const char* name;
    QPageSize::PageSizeId size;
    QPageLayout::Orientation orientation;
    QMarginsF margins;  // points: left, top, right, bottom
};

// The first is the page the others are compared with.
inline const std::vector<PageSetup>& pageSetups() {
    constexpr double quarterInch = 18, inch = 72;
    static const std::vector<PageSetup> setups = {
        {"Letter portrait",
         QPageSize::Letter,
         QPageLayout::Portrait,
         {quarterInch, quarterInch, quarterInch, quarterInch}},
        {"Letter landscape",
         QPageSize::Letter,
         QPageLayout::Landscape,
         {quarterInch, quarterInch, quarterInch, quarterInch}},
        {"A5 portrait",
         QPageSize::A5,
         QPageLayout::Portrait,
         {quarterInch, quarterInch, quarterInch, quarterInch}},
        {"A5 landscape, 1-inch top margin",
         QPageSize::A5,
         QPageLayout::Landscape,
         {quarterInch, inch, quarterInch, quarterInch}},
        {"Legal",
         QPageSize::Legal,
         QPageLayout::Portrait,
         {quarterInch, quarterInch, quarterInch, quarterInch}},
        {"Letter, 1-inch margins",
         QPageSize::Letter,
         QPageLayout::Portrait,
         {inch, inch, inch, inch}},
    };
    return setups;
}

inline QPageLayout layoutOf(const PageSetup& setup) {
    return QPageLayout(QPageSize(setup.size), setup.orientation, setup.margins, QPageLayout::Point);
}

inline PrintableArea areaOf(const PageSetup& setup) {
    const QRectF paint = layoutOf(setup).paintRect(QPageLayout::Point);
    return {paint.left(), paint.top(), paint.right(), paint.bottom()};
}

// Where a test makes its PDF files: the folder ZV_KEEP_PDF names, to keep them
// for a look, else `dir`.
inline std::filesystem::path keptFolder(const TempDir& dir) {
    const char* keep = std::getenv("ZV_KEEP_PDF");
    return keep ? std::filesystem::path(keep) : dir.path();
}

}  // namespace zvtest
