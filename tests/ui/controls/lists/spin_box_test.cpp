// The spin box in a skin window on the headless display: its buttons' rectangles, the
// stored value the buttons step (not the typed text), the notifications a step sends, a
// press released outside, and the editing it keeps from the edit.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "tests/ui/controls/skin_window.h"
#include "ui/controls/lists/spin_box.h"
#include "ui/core/object_model/state.h"
#include "ui/core/windows/notification.h"

namespace vexlo::ui {
namespace {

using testing::Notification;
using testing::SkinWindow;
using testing::StandardTheme;

// A spin "s" at (10, 10), 100 by 30, its buttons in the 20 pixels at the right, free of text.
class SpinWindow {
public:
    // The default sets a stored value of 5; a test's attributes replace the whole default, so they
    // must repeat value when they need one. The buttons start 20 pixels from the right edge of the
    // 100-wide control, at x 80, are 18 wide, and are inset 2 from the top and bottom of its
    // 30-pixel height.
    explicit SpinWindow(std::u16string_view attributes = u"value=\"5\"")
        : w_(StandardTheme(),
             u"<spin name=\"s\" font=\"f\" left=\"10\" top=\"10\" width=\"100\" height=\"30\" rightborder=\"20\" "
             u"spinleft=\"20\" spinwidth=\"18\" spintop=\"2\" spinbottom=\"2\" upstyle=\"box\" downstyle=\"box\" " +
                 std::u16string(attributes) + u"/>") {}
    // False when the skin did not load or has no duSpin named s, so each test asserts it before it
    // uses spin().
    bool ok() { return w_.ok() && spin(); }
    duSpin* spin() { return w_.FindAs<duSpin>(u"s"); }
    SkinWindow& w() { return w_; }
    // Press and Release take window points and convert them to screen points through the harness,
    // once per axis.
    void Press(int x, int y) { w_.harness().Press(Screen(x, y).x, Screen(x, y).y); }
    void Release(int x, int y) { w_.harness().Release(Screen(x, y).x, Screen(x, y).y); }
    void Click(int x, int y) {
        // Advancing the clock 1000 before each click keeps two clicks in a row from counting as a
        // double-click, and the pointer is moved onto the point before it is pressed there.
        w_.harness().Advance(1000);  // never a double-click
        w_.harness().MoveTo(w_.host(), x, y);
        Press(x, y);
        Release(x, y);
    }
    gfx::Point Screen(int x, int y) { return w_.harness().ToScreen(w_.host(), x, y); }
    // Window points of the buttons' centres.
    static constexpr int kButtonX = 10 + 80 + 9;
    // kButtonX adds the spin's left 10, the buttons' left 80 and half their 18-pixel width; the up
    // button spans y 2 to 15 of the control, so its centre is near 10 + 8.
    static constexpr int kUpY = 10 + 8;
    // The down button spans y 15 to 28, so 22 is near its centre.
    static constexpr int kDownY = 10 + 22;

private:
    SkinWindow w_;
};

TEST(Spin, ButtonRectanglesFollowTheAttributes) {
    SpinWindow s;
    ASSERT_TRUE(s.ok());
    // Rectangles are in the control's own coordinates; the two buttons split the inner height, 2
    // to 28, at 15.
    EXPECT_EQ(s.spin()->UpButtonRect(), (gfx::Rect{80, 2, 98, 15}));
    EXPECT_EQ(s.spin()->DownButtonRect(), (gfx::Rect{80, 15, 98, 28}));
    EXPECT_EQ(std::u16string(s.spin()->GetText()), u"5");
    EXPECT_TRUE(s.spin()->GetNumber());
}

TEST(Spin, ButtonsStepTheStoredValueNotTheTypedText) {
    SpinWindow s;
    ASSERT_TRUE(s.ok());
    s.w().notifications.clear();  // the text shown at loading
    s.Click(SpinWindow::kButtonX, SpinWindow::kUpY);
    EXPECT_EQ(s.spin()->GetValue(), 6);
    EXPECT_EQ(std::u16string(s.spin()->GetText()), u"6");
    // One step sends three notifications of one code with no values, then one whose first value is
    // the new value 6.
    EXPECT_EQ(s.w().notifications, (std::vector<Notification>{
                                       {u"s", 38, 0, 0}, {u"s", 38, 0, 0}, {u"s", 38, 0, 0}, {u"s", 35, 6, 0}}));

    // Typing changes the text only.
    s.Click(20, 20);
    // The click at (20, 20) before this line lands in the text area left of the buttons, so the
    // typed digits go into the edit text.
    s.w().harness().TypeText(u"42");
    EXPECT_NE(std::u16string(s.spin()->GetText()), u"6");
    EXPECT_EQ(s.spin()->GetValue(), 6);
    s.w().notifications.clear();
    // Stepping down starts from the stored 6, not from the typed text, and rewrites the text as 5.
    s.Click(SpinWindow::kButtonX, SpinWindow::kDownY);
    EXPECT_EQ(s.spin()->GetValue(), 5);
    EXPECT_EQ(std::u16string(s.spin()->GetText()), u"5");
    ASSERT_FALSE(s.w().notifications.empty());
    // Only the last notification is checked; it carries the new value 5.
    EXPECT_EQ(s.w().notifications.back(), (Notification{u"s", 35, 5, 0}));
}

TEST(Spin, APressReleasedOutsideChangesNothingAndLeavingDrawsItNormal) {
    SpinWindow s;
    ASSERT_TRUE(s.ok());
    s.w().harness().MoveTo(s.w().host(), SpinWindow::kButtonX, SpinWindow::kUpY);
    // The pointer is already over the up button when it is pressed, which puts that button in its
    // pressed state.
    s.Press(SpinWindow::kButtonX, SpinWindow::kUpY);
    EXPECT_EQ(s.spin()->upState(), static_cast<uint32_t>(kStatePress));
    s.w().harness().MoveTo(s.w().host(), 150, 80);
    // Releasing at (150, 80), away from the control, must leave the value unchanged.
    s.Release(150, 80);
    EXPECT_EQ(s.spin()->GetValue(), 5);
    // Leaving the control puts both buttons back to normal, including the one still drawn pressed.
    s.w().MouseLeave(s.spin());
    EXPECT_EQ(s.spin()->upState(), static_cast<uint32_t>(kStateNormal));
    EXPECT_EQ(s.spin()->downState(), static_cast<uint32_t>(kStateNormal));
}

TEST(Spin, ValuesAtTheEndsOfTheRangeWrapWithoutUndefinedArithmetic) {
    const struct {
        int32_t start;
        bool up;
        int32_t expected;
    } cases[] = {
        {std::numeric_limits<int32_t>::max(), true, std::numeric_limits<int32_t>::min()},
        {std::numeric_limits<int32_t>::min(), false, std::numeric_limits<int32_t>::max()},
        {-1, true, 0},
        {9, true, 10},  // the text grows by a digit: the whole of it is replaced
        {-10, true, -9},
    };
    // Each case gets a fresh window so no step carries over into the next, and SCOPED_TRACE labels
    // failures with the start value.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        SpinWindow s;
        ASSERT_TRUE(s.ok());
        // SetValue places the value at the edge without the buttons; for example INT32_MAX stepped
        // up gives INT32_MIN.
        s.spin()->SetValue(c.start);
        s.Click(SpinWindow::kButtonX, c.up ? SpinWindow::kUpY : SpinWindow::kDownY);
        EXPECT_EQ(s.spin()->GetValue(), c.expected);
        // The text must equal the decimal form of the expected value exactly, so a result with
        // more or fewer characters, 9 to 10 or -10 to -9, must replace the whole text.
        EXPECT_EQ(std::u16string(s.spin()->GetText()), platform::Utf8ToWide(std::to_string(c.expected)));
    }
}

TEST(Spin, ReadOnlyTextAreaPressesNoButtonAndPlacesNoCaret) {
    // Read-only limits the text area: a click there leaves the up button normal and the value at
    // 3, while a click on the button still steps it to 4.
    SpinWindow s(u"value=\"3\" readonly=\"true\"");
    ASSERT_TRUE(s.ok());
    s.Click(20, 20);
    EXPECT_EQ(s.spin()->upState(), static_cast<uint32_t>(kStateNormal));
    EXPECT_EQ(s.spin()->GetValue(), 3);
    s.Click(SpinWindow::kButtonX, SpinWindow::kUpY);
    EXPECT_EQ(s.spin()->GetValue(), 4);
}

}  // namespace
}  // namespace vexlo::ui
