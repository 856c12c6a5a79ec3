#pragma once
// The tags and the single reply barcode as the print tests type them, to be
// printed and read back.
#include <string>

#include "lumatag/app/single_reply.h"
#include "lumatag/app/tag_dialogs.h"
#include "tests/lumatag/app/road_fixture.h"

namespace lumatag::app::test {

// Ten tags typed for a mailer with tag code `code`: the tags dialog run in
// `mode` ("I" or "S") with sack tags of size `sackTagSize` (line 7 of
// fonts.dat), and row n (from 1) typed for "TOWN TX " and the ZIP code
// 78700 + 7n, with contents n % 3 and tray 11n.
struct TenTags {
    RoadFixture f;
    TmailclassDlog mailType{f.settings};
    TtagsDlog tags{mailType};

    TenTags(int code, const char* mode, const char* sackTagSize)
        : f({{9, "123456"}, {6, std::to_string(code)}, {7, "ACME"}, {8, "AUSTIN TX"}}) {
        f.ui.expectForm("TmailclassDlog", [](Form&) { return FormResult::Ok; });
        f.ui.expectForm("TtagsDlog", [](Form&) { return FormResult::Ok; });
        runTagsDialog(f.ui, f.settings, mailType, tags, mode);
        f.settings.fontsList.set(7, sackTagSize);
        for (int n = 1; n <= 10; ++n) {
            TagRow& row = tags.rows[static_cast<std::size_t>(n - 1)];
            row.dest.assign("TOWN TX " + std::to_string(78700 + n * 7));
            row.contents.index = n % 3;
            row.tray.assign(std::to_string(n * 11));
        }
    }
};

// A Permit Reply barcode typed for 12345-6789, delivery point 01, in the
// barcode kind already chosen.
inline void typePermitReply(imb::TsingleDlog& d) {
    d.ReplyType.index = 2;
    d.ReplyTypeClick();
    d.Zip.assign("12345");
    d.ZipChange();
    d.Zip4.assign("6789");
    d.Zip4Change();
    d.dp.assign("01");
    d.dpChange();
}

}  // namespace lumatag::app::test
