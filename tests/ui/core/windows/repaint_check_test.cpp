// The repaint check: a picture that no longer shows a control's state is caught when the
// window presents or handles an input, with the window, the stale rectangle and the last
// input; a window that repaints what changed passes on layered and ordinary windows.
#include <gtest/gtest.h>

#include "tests/ui/core/windows/skin_window_fixture.h"
#include "tests/ui/core/windows/test_skin.h"
#include "ui/core/windows/painting.h"
#include "ui/core/windows/repaint_check.h"

namespace vexlo::ui::testing {
namespace {

class RepaintCheck : public SkinWindowTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        SkinWindowTest::SetUp();
        EnableRepaintCheck(false);
        ClearRepaintFaults();
    }
    void TearDown() override {
        DisableRepaintCheck();
        ClearRepaintFaults();
        SkinWindowTest::TearDown();
    }
    void Open() {
        LoadSkin(TestSkin(GetParam() ? u"" : u"layered=\"false\""));
        Attach(u"w");
        ASSERT_TRUE(Record());
        harness_->Pump();  // an ordinary window's first WM_PAINT
    }
};

TEST_P(RepaintCheck, AStateChangedWithoutARepaintIsCaughtAtTheNextInput) {
    Open();
    const gfx::Rect ok = RectOf(u"ok");
    harness_->MoveTo(host_, ok.left + 3, ok.top + 3);
    harness_->MoveTo(host_, 2, 2);
    EXPECT_TRUE(RepaintFaults().empty()) << "hovering repaints what it changes";

    // The cancel button turns orange in its state but nobody repaints it.
    Find(u"cancel")->SetState(kStateOver);
    harness_->MoveTo(host_, ok.left + 3, ok.top + 3);
    const std::vector<RepaintFault> faults = RepaintFaults();
    ASSERT_FALSE(faults.empty());
    const gfx::Rect cancel = RectOf(u"cancel");
    EXPECT_EQ(faults.front().window, "w");
    EXPECT_EQ(faults.front().rect, cancel);
    EXPECT_NE(faults.front().lastInput.find("mouse move at"), std::string::npos) << faults.front().lastInput;

    // Showing the whole window again mends it: the next input finds nothing.
    ClearRepaintFaults();
    InvalidateWholeWindow(Record());
    harness_->Pump();
    harness_->MoveTo(host_, 2, 2);
    EXPECT_TRUE(RepaintFaults().empty());
}

INSTANTIATE_TEST_SUITE_P(LayeredAndOrdinary, RepaintCheck, ::testing::Bool());

}  // namespace
}  // namespace vexlo::ui::testing
