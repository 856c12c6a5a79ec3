// The main of every test program. A program some of whose cases could not run
// here (a fixture or a permission this machine lacks) and none of whose cases
// failed ends with skippedStatus, which CTest counts as skipped, not passed
// (SKIP_RETURN_CODE, set by zv_test); the cases skipped are named with why.
#include <gtest/gtest.h>

#include <iostream>
#include <string>

namespace {

constexpr int skippedStatus = 77;

// "Suite.Case: why", for each case that was skipped.
void nameSkipped(const testing::UnitTest& all, std::ostream& out) {
    for (int s = 0; s < all.total_test_suite_count(); ++s) {
        const testing::TestSuite& suite = *all.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const testing::TestInfo& test = *suite.GetTestInfo(t);
            if (!test.should_run() || !test.result()->Skipped()) continue;
            std::string why;
            for (int p = 0; p < test.result()->total_part_count(); ++p) {
                const testing::TestPartResult& part = test.result()->GetTestPartResult(p);
                if (part.skipped() && part.message()[0] != '\0') why = part.message();
            }
            out << "skipped: " << suite.name() << "." << test.name()
                << (why.empty() ? "" : ": " + why) << "\n";
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int failed = RUN_ALL_TESTS();
    const testing::UnitTest& all = *testing::UnitTest::GetInstance();
    if (failed != 0 || all.skipped_test_count() == 0) return failed;
    nameSkipped(all, std::cout);
    std::cout.flush();
    return skippedStatus;
}
