// Progress bars, pies, sliders, splitters, gif controls, animations and LED clocks in a
// skin window: their geometry tables, mouse sequences with capture, timers on the virtual
// clock, and the animation's worker (ticks that do not pile up, clean ends).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/image/png_codec.h"
#include "platform/win/messages.h"
#include "platform/win/window_api.h"
#include "tests/image/gif_builder.h"
#include "tests/ui/controls/skin_window.h"
#include "ui/controls/values/animated_pictures.h"
#include "ui/controls/values/slider.h"
#include "ui/controls/values/splitter.h"
#include "ui/controls/values/value_displays.h"
#include "ui/core/object_model/state.h"
#include "ui/core/windows/notification.h"
#include "ui/core/windows/painting.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/repaint_check.h"

namespace vexlo::ui {
namespace {

using testing::Notification;
using testing::SkinWindow;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kRed = 0xFFFF0000u, kWhite = 0xFFFFFFFFu;

// A picture of `colours.size()` cells side by side, each `cellWidth` wide, in its colour.
Bytes StripPng(const std::vector<uint32_t>& colours, int cellWidth, int height) {
    // The bitmap is as wide as all the cells together, so pixel x takes the colour at index x /
    // cellWidth; for example, with 10-pixel cells, x = 25 falls in cell 2.
    gfx::Bitmap b(static_cast<int>(colours.size()) * cellWidth, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < b.width(); ++x) b.set_pixel(x, y, colours[x / cellWidth]);
    std::string png;
    image::EncodePng(b, png);
    return Bytes(png.begin(), png.end());
}

// Solid styles "track", "fill", "thumb" (grey, green, blue; the thumb dark blue pressed).
std::u16string ValueTheme(std::u16string_view images = {}) {
    // The caller's image entries go inside dsimage, ahead of the three styles. The colours are the
    // ones the tests compare: RGB(200,200,200) reads back as 0xFFC8C8C8, RGB(0,160,0) as
    // 0xFF00A000, and the normal thumb RGB(0,0,255) is pure blue.
    return u"<dsimage>" + std::u16string(images) +
           u"</dsimage><dsstyle>"
           u"<style name=\"track\"><rect state=\"all\" fillcolor=\"RGB(200,200,200)\" fill=\"true\"/></style>"
           u"<style name=\"fill\"><rect state=\"all\" fillcolor=\"RGB(0,160,0)\" fill=\"true\"/></style>"
           u"<style name=\"thumb\"><rect state=\"normal\" fillcolor=\"RGB(0,0,255)\" fill=\"true\"/>"
           u"<rect state=\"press\" fillcolor=\"RGB(0,0,100)\" fill=\"true\"/></style>"
           u"</dsstyle>";
}

// These three helpers send the plugin message straight to the control, with the point packed into
// lParam. No window message or hit test is involved, so the point is in whatever coordinates the
// control reads from that lParam.
void Press(duPlugin* p, int x, int y) { DispatchPluginMessage(p, kPluginMouseLDown, 0, win::MakeLParam(x, y)); }
void Move(duPlugin* p, int x, int y) { DispatchPluginMessage(p, kPluginMouseMove, 0, win::MakeLParam(x, y)); }
void Release(duPlugin* p, int x, int y) { DispatchPluginMessage(p, kPluginMouseLUp, 0, win::MakeLParam(x, y)); }

// ---- Progress ------------------------------------------------------------------------

TEST(Progress, FilledPartRoundsSoAnyPositivePositionShows) {
    struct Case {
        double percent;
        int left, top, right, bottom;
        gfx::Rect filled;
    } cases[] = {
        {0.4, 0, 0, 0, 0, {0, 0, 1, 20}},      // 0.8 truncates to 0, raised to one pixel
        {0.0, 0, 0, 0, 0, {0, 0, 0, 20}},      // nothing
        {150, 0, 0, 0, 0, {0, 0, 200, 20}},    // above 100: full
        {-5, 0, 0, 0, 0, {}},                  // below 0: empty
        {50, 0, 0, 0, 0, {0, 0, 100, 20}},
        {100, 0, 0, 0, 0, {0, 0, 200, 20}},
        {0.4, 5, 2, 5, 3, {5, 2, 6, 17}},      // inner width 200 again, inside the borders
        {150, 5, 2, 5, 3, {5, 2, 205, 17}},
        {25, 5, 2, 5, 3, {5, 2, 55, 17}},
        {1e300, 0, 0, 0, 0, {0, 0, 200, 20}},
        {std::nan(""), 0, 0, 0, 0, {}},
    };
    // The window's width is always 200 plus both side borders, so the inner width stays 200. With
    // borders 5 and 5 the bounds are 210 wide, and a fill at 25 % ends at 5 + 50 = 55. The top and
    // bottom borders cut the height from 20 to 17 - 2.
    for (const Case& c : cases) {
        const gfx::Rect bounds{0, 0, 200 + c.left + c.right, 20};
        EXPECT_EQ(ProgressFill(bounds, c.percent, c.left, c.top, c.right, c.bottom), c.filled)
            << c.percent << "% borders " << c.left << "," << c.top << "," << c.right << "," << c.bottom;
    }
}

TEST(Progress, PaintsTrackThenFillAndSettingThePositionDoesNotRepaint) {
    // The bar is 200 wide with progresspos 0.4: 0.4 % of 200 is 0.8, which is raised to one pixel.
    // So column 0 shows the fill colour and column 1 already shows the track.
    SkinWindow w(ValueTheme(), u"<progress name=\"p\" style=\"track\" progressstyle=\"fill\" width=\"200\" "
                               u"height=\"10\" progresspos=\"0.4\"/>",
                 220, 40);
    ASSERT_TRUE(w.ok());
    auto* p = w.FindAs<duProgress>(u"p");
    ASSERT_TRUE(p);
    gfx::Bitmap picture = w.Paint(p);
    EXPECT_EQ(picture.pixel(0, 5), 0xFF00A000u);
    EXPECT_EQ(picture.pixel(1, 5), 0xFFC8C8C8u);
    // Pending messages are pumped and the log is emptied first, so that the WM_PAINT count below
    // sees only what the two position changes posted.
    w.harness().Pump();
    w.harness().log().Clear();
    // A huge double is held to INT32_MAX instead of overflowing the int conversion.
    p->SetPosDouble(1e300);
    EXPECT_EQ(p->GetPos(), INT32_MAX) << "held to the integer range";
    p->SetPos(50);
    EXPECT_EQ(p->GetPos(), 50);
    w.harness().Pump();
    // Zero WM_PAINT messages reached the host after the two changes; only the explicit Paint below
    // shows the new value.
    EXPECT_EQ(w.harness().log().Count(w.host(), win::WM_PAINT), 0u);
    picture = w.Paint(p);
    // At 50 % of 200 the fill covers columns 0 to 99, so 99 is green and 100 is grey.
    EXPECT_EQ(picture.pixel(99, 5), 0xFF00A000u);
    EXPECT_EQ(picture.pixel(100, 5), 0xFFC8C8C8u);
}

// ---- Pie -----------------------------------------------------------------------------

TEST(Pie, AQuarterIsTheSliceFromTwelveToThreeOClock) {
    SkinWindow w(ValueTheme(), u"<pie name=\"q\" width=\"106\" height=\"106\" percent=\"25\"/>"
                               u"<pie name=\"none\" left=\"110\" width=\"106\" height=\"106\"/>",
                 240, 120);
    ASSERT_TRUE(w.ok());
    // The control named q has percent 25 and paints red only in the quarter from twelve to three
    // o'clock. The other three quarter points stay white, and a corner outside the disc stays
    // fully transparent (0).
    const gfx::Bitmap quarter = w.Paint(w.Find(u"q"));
    // Disc (3, 3, 100, 100): centre (53, 53).
    EXPECT_EQ(quarter.pixel(75, 30), kRed) << "upper right";
    EXPECT_EQ(quarter.pixel(30, 30), kWhite) << "upper left";
    EXPECT_EQ(quarter.pixel(75, 75), kWhite) << "lower right";
    EXPECT_EQ(quarter.pixel(30, 75), kWhite) << "lower left";
    EXPECT_EQ(quarter.pixel(1, 1), 0u) << "outside the disc";
    // The pie with no percent attribute is scanned pixel by pixel: no red appears anywhere.
    const gfx::Bitmap empty = w.Paint(w.Find(u"none"));
    for (int y = 0; y < empty.height(); ++y)
        for (int x = 0; x < empty.width(); ++x) ASSERT_NE(empty.pixel(x, y), kRed) << x << "," << y;
}

// ---- Slider --------------------------------------------------------------------------

constexpr const char16_t* kSlider =
    u"<slider name=\"s\" style=\"track\" forestyle=\"fill\" thumbstyle=\"thumb\" left=\"10\" top=\"10\" "
    u"width=\"100\" height=\"20\" maxpos=\"10\" thumbwidth=\"10\" thumbheight=\"20\"/>"
    u"<button name=\"other\" left=\"10\" top=\"60\" width=\"20\" height=\"20\"/>";

TEST(Slider, ClickJumpsToTheNearestWholePosition) {
    // The slider sits at left 10 with a track of 100, maxpos 10 and a thumb 10 wide. Each whole
    // position is therefore 10 track pixels, and the window x equals track x plus 10.
    SkinWindow w(ValueTheme(), kSlider, 200, 100);
    ASSERT_TRUE(w.ok());
    auto* s = w.FindAs<duSlider>(u"s");
    ASSERT_TRUE(s);
    ASSERT_EQ(s->GetPos(), 0);
    Press(s, 10 + 37, 20);  // x 37 on the track, off the thumb
    // The press lands at track x 37: 37 / 100 * 10 = 3.7, which rounds to 4.
    EXPECT_EQ(s->GetPos(), 4);
    EXPECT_DOUBLE_EQ(s->offset(), 40.0) << "snapped to the position";
    EXPECT_EQ(s->layout().filled, (gfx::Rect{0, 0, 40, 20}));
    // The thumb is centred on offset 40 with half its width, 5, on each side, giving 35..45. The
    // filled part runs from 0 to the offset.
    EXPECT_EQ(s->layout().thumb, (gfx::Rect{35, 0, 45, 20}));
    EXPECT_FALSE(s->dragging()) << "a press off the thumb does not drag";
    // The press is reported once, with the new position 4 and the maximum 10.
    EXPECT_EQ(w.notifications, (std::vector<Notification>{{u"s", 32, 4, 10}}));
    Release(s, 47, 20);
    // The release ends the interaction, so a later move is not reported; the count stays at one.
    Move(s, 100, 20);
    EXPECT_EQ(w.notifications.size(), 1u);
}

TEST(Slider, GeometryKeepsTheThumbInsideAndRefusesBadPositions) {
    struct Case {
        double offset;
        bool vertical;
        gfx::Rect filled, thumb;
    } cases[] = {
        {0, false, {0, 0, 0, 20}, {0, 0, 10, 20}},
        {50, false, {0, 0, 50, 20}, {45, 0, 55, 20}},
        {100, false, {0, 0, 100, 20}, {90, 0, 100, 20}},  // moved back inside
        {10, true, {0, 0, 100, 10}, {45, 8, 55, 12}},     // 20 high track, 10 x 4 thumb
        {20, true, {0, 0, 100, 20}, {45, 16, 55, 20}},
    };
    // Each case lays out a 100 x 20 box. Horizontal cases use a track length of 100 and a 10 x 20
    // thumb; vertical ones use a length of 20 and a 10 x 4 thumb. For vertical offset 10 the thumb
    // spans 10 - 2 .. 10 + 2 = 8..12 and is centred across at 45..55. At offset 20 it would reach
    // 22, so it is moved back to 16..20.
    for (const Case& c : cases) {
        const gfx::Rect bounds{0, 0, 100, 20};
        const double length = c.vertical ? 20 : 100;
        const SliderLayout l = LayOutSlider(bounds, length, c.offset, 10, c.vertical ? 4 : 20, c.vertical);
        EXPECT_EQ(l.filled, c.filled) << c.offset << (c.vertical ? " vertical" : "");
        EXPECT_EQ(l.thumb, c.thumb) << c.offset << (c.vertical ? " vertical" : "");
    }
    // A thumb width of 0 gives an empty thumb rectangle rather than a degenerate one at the
    // offset.
    EXPECT_EQ(LayOutSlider({0, 0, 100, 20}, 100, 50, 0, 20, false).thumb, gfx::Rect{}) << "no thumb without a width";
    // A track length of 0 yields position 0 instead of dividing by zero.
    EXPECT_EQ(SliderPosition(50, 0, 10), 0) << "no track, no division";

    SkinWindow w(ValueTheme(), kSlider, 200, 100);
    ASSERT_TRUE(w.ok());
    auto* s = w.FindAs<duSlider>(u"s");
    ASSERT_TRUE(s);
    s->SetPos(7);
    // 11 lies above maxpos 10 and -1 lies below 0. Both are refused, and the earlier position 7
    // stays.
    for (int bad : {11, -1}) {
        s->SetPos(bad);
        EXPECT_EQ(s->GetPos(), 7) << bad;
    }
    // A new size keeps the position.
    s->SetPosWidth(200);
    // After the width grows to 200, the offset is recomputed from the kept position: 7 / 10 * 200
    // = 140.
    ResizePlugin(s);
    EXPECT_EQ(s->GetPos(), 7);
    EXPECT_DOUBLE_EQ(s->offset(), 140.0);
}

TEST(Slider, DragOnTheThumbFollowsTheMouseOutsideAndReportsEveryMove) {
    SkinWindow w(ValueTheme(), kSlider, 200, 100);
    ASSERT_TRUE(w.ok());
    auto* s = w.FindAs<duSlider>(u"s");
    ASSERT_TRUE(s);
    // Position 5 places the thumb centre at track 50, so the thumb spans 45..55. Adding the
    // slider's left of 10 makes the press at window x 60 land on it.
    s->SetPos(5);  // thumb 45 .. 55 on the track, 55 .. 65 in the window
    auto& h = w.harness();
    // The harness move is a real window message, so the thumb's hover state is set by the
    // library's routing, not by the direct dispatch helpers.
    h.MoveTo(w.host(), 60, 20);
    EXPECT_EQ(s->thumbState(), kStateOver);
    const gfx::Point down = h.ToScreen(w.host(), 60, 20);
    h.Press(down.x, down.y);
    EXPECT_TRUE(s->dragging());
    EXPECT_EQ(s->thumbState(), kStatePress);
    // A press on the thumb takes the capture, which is why moves outside the control's rectangle
    // keep arriving.
    EXPECT_EQ(GetCapturePlugin(s), s);
    h.MoveTo(w.host(), 83, 20);   // track 73: position 7
    // Beyond the track end the position clamps to maxpos 10. The next move is also reported, even
    // though the value does not change.
    h.MoveTo(w.host(), 190, 90);  // far outside: the end
    h.MoveTo(w.host(), 195, 90);  // still the end: reported again
    const gfx::Point up = h.ToScreen(w.host(), 195, 90);
    h.Release(up.x, up.y);
    EXPECT_FALSE(s->dragging());
    EXPECT_EQ(s->thumbState(), kStateNormal);
    // The release ends the drag, returns the thumb to normal and frees the capture.
    EXPECT_EQ(GetCapturePlugin(s), nullptr);
    // The first entry is the press on the thumb reporting position 5, then one entry for each of
    // the three moves.
    EXPECT_EQ(w.notifications, (std::vector<Notification>{
                                   {u"s", 32, 5, 10}, {u"s", 32, 7, 10}, {u"s", 32, 10, 10}, {u"s", 32, 10, 10}}));
    EXPECT_EQ(s->GetPos(), 10);
}

TEST(Slider, LosingTheCaptureEndsTheDrag) {
    SkinWindow w(ValueTheme(), kSlider, 200, 100);
    ASSERT_TRUE(w.ok());
    auto* s = w.FindAs<duSlider>(u"s");
    ASSERT_TRUE(s);
    // Window x 15 is track x 5, which lies within the thumb at position 0 (-5..5 clipped to
    // 0..10). So this press starts a drag.
    Press(s, 15, 20);  // on the thumb at position 0
    ASSERT_TRUE(s->dragging());
    // Giving the capture to another control of the same window ends the slider's drag.
    SetPluginCapture(w.Find(u"other"));
    EXPECT_FALSE(s->dragging());
    EXPECT_EQ(s->thumbState(), kStateNormal);
    w.notifications.clear();
    Move(s, 80, 20);
    EXPECT_TRUE(w.notifications.empty()) << "no drag goes on after the capture went elsewhere";

    Press(s, 15, 20);
    ASSERT_TRUE(s->dragging());
    // A capture loss that comes from the system, not through the library, also ends the drag.
    win::ReleaseCapture();  // the system takes the capture away
    EXPECT_FALSE(s->dragging());
}

// ---- Splitter ------------------------------------------------------------------------

// A left pane 0 .. 100, the bar 100 .. 104, a right pane 104 .. 300.
std::u16string Panes(std::u16string_view second = u"right") {
    // The splitter names its neighbours by the firstpluginname and secondpluginname attributes.
    // The second name is a parameter, so one test can point it at a control that does not exist.
    // The minimum sizes are 20 for the left pane and 50 for the right.
    return u"<button name=\"left\" width=\"100\" height=\"100\"/>"
           u"<splitter name=\"bar\" style=\"track\" left=\"100\" width=\"4\" height=\"100\" firstminpixel=\"20\" "
           u"secondminpixel=\"50\" firstpluginname=\"left\" secondpluginname=\"" +
           std::u16string(second) +
           u"\"/>"
           u"<button name=\"right\" left=\"104\" width=\"196\" height=\"100\"/>";
}

gfx::Rect RectOf(duPlugin* p) {
    // GetRect fills the caller's rectangle; the value is returned so that comparisons read in one
    // expression.
    gfx::Rect r;
    p->GetRect(&r);
    return r;
}

TEST(Splitter, DragStopsAtEachNeighboursLimitAndResizesBoth) {
    struct Case {
        int to;
        gfx::Rect tracker, left, bar, right;
    } cases[] = {
        // Beyond the right pane's limit (300 - 50): the tracker stops with its far edge there.
        {290, {246, 0, 250, 100}, {0, 0, 246, 100}, {246, 0, 250, 100}, {250, 0, 300, 100}},
        // Beyond the left pane's limit (0 + 20).
        {0, {20, 0, 24, 100}, {0, 0, 20, 100}, {20, 0, 24, 100}, {24, 0, 300, 100}},
        {132, {130, 0, 134, 100}, {0, 0, 130, 100}, {130, 0, 134, 100}, {134, 0, 300, 100}},
    };
    for (const Case& c : cases) {
        // Each case builds a fresh window, so every drag starts from the bar at 100..104.
        SkinWindow w(ValueTheme(), Panes(), 300, 100);
        ASSERT_TRUE(w.ok());
        auto* bar = w.FindAs<duSplitter>(u"bar");
        ASSERT_TRUE(bar);
        // The press is 2 pixels into the 4-wide bar, and that grab offset is kept. Moving to 132
        // puts the bar at 130..134. Moving to 290 would put it at 288..292, but the right pane
        // must keep 50 of the 300, so the far edge stops at 250 and the bar at 246..250.
        Press(bar, 102, 50);
        EXPECT_TRUE(bar->dragging());
        EXPECT_EQ(bar->GetState(), kStatePress);
        EXPECT_EQ(GetCapturePlugin(bar), bar);
        Move(bar, c.to, 50);
        // The tracking rectangle is where the bar will go. The panes and the bar itself only
        // change on release.
        EXPECT_EQ(bar->trackingRect(), c.tracker) << "to " << c.to;
        Release(bar, c.to, 50);
        EXPECT_FALSE(bar->dragging());
        EXPECT_EQ(GetCapturePlugin(bar), nullptr);
        EXPECT_EQ(RectOf(w.Find(u"left")), c.left) << "to " << c.to;
        EXPECT_EQ(RectOf(bar), c.bar) << "to " << c.to;
        EXPECT_EQ(RectOf(w.Find(u"right")), c.right) << "to " << c.to;
        // Each completed drag sends one notification from the bar, with code 36 and both values 0.
        EXPECT_EQ(w.notifications, (std::vector<Notification>{{u"bar", 36, 0, 0}}));
    }
}

TEST(Splitter, TheTrackerShowsOnTheScreenWhileDraggingAndGoesWithTheDrag) {
    // Layered windows are never asked to paint: the drag's end must show the new places
    // there too, and neither kind may keep a stale part of the picture.
    for (const char16_t* window : {u"", u"layered=\"true\""}) {
        SCOPED_TRACE(platform::WideToUtf8(window));
        // The repaint check is reset and its faults are cleared for each window kind, so a fault
        // from the first pass cannot show in the second.
        EnableRepaintCheck(false);
        ClearRepaintFaults();
        SkinWindow w(ValueTheme(),
                     u"<button name=\"left\" style=\"track\" width=\"100\" height=\"100\"/>"
                     u"<splitter name=\"bar\" style=\"fill\" left=\"100\" width=\"4\" height=\"100\" "
                     u"firstpluginname=\"left\" secondpluginname=\"right\"/>"
                     u"<button name=\"right\" style=\"track\" left=\"104\" width=\"196\" height=\"100\"/>",
                     300, 100, {}, {}, window);
        ASSERT_TRUE(w.ok());
        auto* bar = w.FindAs<duSplitter>(u"bar");
        win::UpdateWindow(w.host());
        auto shown = [&](int x, int y) {
            // Only the last frame the harness presented counts; with no frame yet, the result is
            // 0. The alpha byte is masked off, so only the colour is compared.
            const auto frames = w.harness().Frames();
            return frames.empty() ? 0u : frames.back().pixels.pixel(x, y) & 0xFFFFFFu;
        };
        // The inverted colour is 0xFF - 0xC8 = 0x37 in each channel, so it is the grey pane
        // inverted.
        constexpr uint32_t kGrey = 0xC8C8C8u, kInverted = 0x373737u, kBar = 0x00A000u;
        EXPECT_EQ(shown(101, 0), kBar);
        Press(bar, 102, 50);
        Move(bar, 132, 50);
        // Every other pixel of where the bar would go (130 .. 134), starting at even x + y.
        EXPECT_EQ(shown(130, 0), kInverted);
        // With the grab offset of 2, moving to 132 puts the tracker at 130..134. The pixels where
        // x + y is even are inverted: (130,0) and (131,1) are inverted, while (131,0) keeps the
        // pane's grey.
        EXPECT_EQ(shown(131, 0), kGrey);
        EXPECT_EQ(shown(131, 1), kInverted);
        EXPECT_EQ(shown(129, 1), kGrey) << "nothing outside the tracker";
        Move(bar, 152, 50);
        // Inverting a second time restores the pixels, so the old tracker vanishes from 130 while
        // the new one shows at 150.
        EXPECT_EQ(shown(130, 0), kGrey) << "the last tracker goes with the next";
        EXPECT_EQ(shown(150, 0), kInverted);
        Release(bar, 152, 50);
        // After the release, pumping lets the window present the moved bar and panes.
        w.harness().Pump();
        EXPECT_EQ(shown(150, 0), kBar) << "the bar itself, at its new place, without a tracker";
        EXPECT_EQ(shown(131, 1), kGrey);
        EXPECT_EQ(shown(101, 0), kGrey) << "the left pane where the bar was";
        // The presented picture of the bar's window is checked against its record. The test then
        // requires that no repaint fault was collected for either window kind.
        CheckWindowPicture(RecordOf(bar));
        EXPECT_TRUE(RepaintFaults().empty());
        DisableRepaintCheck();
    }
}

TEST(Splitter, CheckerPatternInvertsEveryOtherPixelAndKeepsPremultipliedPixelsValid) {
    // The pixels have alpha 0x80 with red 0x40, green 0x20 and blue 0x10. So the colour is
    // premultiplied, and no channel may exceed 0x80.
    gfx::Bitmap picture(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) picture.set_pixel(x, y, 0x80402010u);  // half-transparent
    // The rectangle reaches x 10 but the bitmap is only 4 wide, so only columns 1 to 3 are
    // touched.
    InvertCheckerPattern(picture, {1, 0, 10, 2});
    EXPECT_EQ(picture.pixel(0, 0), 0x80402010u) << "outside the rectangle";
    EXPECT_EQ(picture.pixel(1, 0), 0x80402010u);
    // (2,0) has an even x + y and is inverted as alpha minus channel: 0x80 - 0x40 = 0x40, 0x80 -
    // 0x20 = 0x60, 0x80 - 0x10 = 0x70. Each channel stays at most the alpha. (1,0) has an odd sum
    // and is untouched.
    EXPECT_EQ(picture.pixel(2, 0), 0x80406070u);
    EXPECT_EQ(picture.pixel(1, 1), 0x80406070u);
    InvertCheckerPattern(picture, {1, 0, 10, 2});
    EXPECT_EQ(picture.pixel(2, 0), 0x80402010u) << "twice gives the picture back";
}

TEST(Splitter, AVerticalBarMovesAlongY) {
    // The bar lies at 40..44 between a 40-high top pane and a bottom pane reaching 100, and each
    // pane must keep at least 10.
    SkinWindow w(ValueTheme(),
                 u"<button name=\"top\" width=\"300\" height=\"40\"/>"
                 u"<splitter name=\"bar\" top=\"40\" width=\"300\" height=\"4\" vert=\"true\" firstminpixel=\"10\" "
                 u"secondminpixel=\"10\" firstpluginname=\"top\" secondpluginname=\"bottom\"/>"
                 u"<button name=\"bottom\" top=\"44\" width=\"300\" height=\"56\"/>",
                 300, 100);
    ASSERT_TRUE(w.ok());
    auto* bar = w.FindAs<duSplitter>(u"bar");
    ASSERT_TRUE(bar);
    // Pressing 2 into the bar and moving to 95 would put it at 93..97. The bottom pane needs 10,
    // so the bar's lower edge stops at 90.
    Press(bar, 150, 42);
    Move(bar, 150, 95);
    EXPECT_EQ(bar->trackingRect(), (gfx::Rect{0, 86, 300, 90})) << "stopped 10 above the lower pane's bottom";
    Release(bar, 150, 95);
    EXPECT_EQ(RectOf(w.Find(u"top")), (gfx::Rect{0, 0, 300, 86}));
    EXPECT_EQ(RectOf(bar), (gfx::Rect{0, 86, 300, 90}));
    EXPECT_EQ(RectOf(w.Find(u"bottom")), (gfx::Rect{0, 90, 300, 100}));
}

TEST(Splitter, NeighboursKeepTheirAnchorModes) {
    // A percentage-sized first pane and a stretched second pane.
    SkinWindow w(ValueTheme(),
                 u"<button name=\"left\" width=\"50\" height=\"100\" horzanchor=\"1\"/>"
                 u"<splitter name=\"bar\" left=\"100\" width=\"4\" height=\"100\" horzanchor=\"3\" "
                 u"firstpluginname=\"left\" secondpluginname=\"right\"/>"
                 u"<button name=\"right\" left=\"104\" right=\"0\" height=\"100\" horzanchor=\"2\"/>",
                 200, 100);
    ASSERT_TRUE(w.ok());
    auto* bar = w.FindAs<duSplitter>(u"bar");
    ASSERT_TRUE(bar);
    // The left pane's width of 50 is a percentage (horzanchor 1), so in a 200-wide window it lays
    // out 100 wide.
    ASSERT_EQ(RectOf(w.Find(u"left")), (gfx::Rect{0, 0, 100, 100}));
    // A move of -20 shifts the bar 20 to the right. The left pane becomes 120 wide, stored as 60 %
    // of 200.
    bar->MoveHorizontally(-20);
    EXPECT_EQ(w.Find(u"left")->GetPosWidth(), 60) << "still a percentage";
    EXPECT_EQ(RectOf(w.Find(u"left")), (gfx::Rect{0, 0, 120, 100}));
    // After the move the bar's horizontal anchor reads 0.
    EXPECT_EQ(bar->GetHorzAnchor(), 0);
    EXPECT_EQ(RectOf(bar), (gfx::Rect{120, 0, 124, 100}));
    // The right pane keeps right="0" with stretching, so it runs from the bar's new edge at 124 to
    // the window edge.
    EXPECT_EQ(RectOf(w.Find(u"right")), (gfx::Rect{124, 0, 200, 100})) << "still stretched to the edge";
    EXPECT_EQ(w.notifications, (std::vector<Notification>{{u"bar", 36, 0, 0}}));
}

TEST(Splitter, WithoutItsSecondControlItIgnoresTheMouse) {
    // The second name points to a control that does not exist. Press, move and release leave no
    // capture, no move and no notification.
    SkinWindow w(ValueTheme(), Panes(u"missing"), 300, 100);
    ASSERT_TRUE(w.ok());
    auto* bar = w.FindAs<duSplitter>(u"bar");
    ASSERT_TRUE(bar);
    Press(bar, 102, 50);
    Move(bar, 150, 50);
    Release(bar, 150, 50);
    EXPECT_FALSE(bar->dragging());
    EXPECT_EQ(GetCapturePlugin(bar), nullptr);
    EXPECT_EQ(RectOf(bar), (gfx::Rect{100, 0, 104, 100}));
    EXPECT_TRUE(w.notifications.empty());
}

TEST(Splitter, LosingTheCaptureEndsTheDragWithoutMoving) {
    SkinWindow w(ValueTheme(), Panes(), 300, 100);
    ASSERT_TRUE(w.ok());
    auto* bar = w.FindAs<duSplitter>(u"bar");
    ASSERT_TRUE(bar);
    Press(bar, 102, 50);
    Move(bar, 150, 50);
    // The capture is taken away mid-drag, after the tracker has moved to 150. The release that
    // follows is ignored, so the bar stays at 100..104 and nothing is reported.
    win::ReleaseCapture();
    EXPECT_FALSE(bar->dragging());
    Release(bar, 150, 50);
    EXPECT_EQ(RectOf(bar), (gfx::Rect{100, 0, 104, 100}));
    EXPECT_TRUE(w.notifications.empty());
}

TEST(Splitter, AScriptMoveNeverGivesANegativeSize) {
    SkinWindow w(ValueTheme(), Panes(), 300, 100);
    ASSERT_TRUE(w.ok());
    auto* bar = w.FindAs<duSplitter>(u"bar");
    ASSERT_TRUE(bar);
    // A positive amount moves the bar left. A shift of 500 would give the left pane a negative
    // width, so the left pane ends at 0 wide. The bar and the right pane follow from there.
    bar->MoveHorizontally(500);
    EXPECT_EQ(RectOf(w.Find(u"left")), (gfx::Rect{0, 0, 0, 100}));
    EXPECT_EQ(RectOf(bar), (gfx::Rect{0, 0, 4, 100}));
    EXPECT_EQ(RectOf(w.Find(u"right")), (gfx::Rect{4, 0, 300, 100}));
}

// ---- Gif control ---------------------------------------------------------------------

Bytes ThreeFrameGif() {
    using image::testing::Solid;
    // The three frames are all 4 x 4 and solid, each with its own colour index. Their delays of
    // 10, 20 and 30 hundredths are 100, 200 and 300 ms.
    std::vector<image::testing::GifFrameInput> frames = {Solid(0, 0, 4, 4, 1), Solid(0, 0, 4, 4, 2),
                                                        Solid(0, 0, 4, 4, 3)};
    frames[0].delayHundredths = 10;
    frames[1].delayHundredths = 20;
    frames[2].delayHundredths = 30;
    const std::string gif = image::testing::BuildGif(4, 4, frames);
    return Bytes(gif.begin(), gif.end());
}

TEST(GifCtrl, EachFrameStaysForItsOwnDelayAndHiddenTicksDoNothing) {
    SkinWindow w(u"<dsimage><image name=\"anim\" value=\"anim.gif\"/></dsimage>",
                 u"<gifctrl name=\"g\" gif=\"anim\" width=\"4\" height=\"4\"/>", 100, 50, {},
                 {{"anim.gif", ThreeFrameGif()}});
    ASSERT_TRUE(w.ok());
    auto* g = w.FindAs<duGifCtrl>(u"g");
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->playing());
    EXPECT_EQ(w.Paint(g).pixel(0, 0), kRed);
    // Frame 0 for 100 ms, frame 1 for 200, frame 2 for 300, then frame 0 again.
    const struct {
        int64_t advance;
        int frame;
    } steps[] = {{99, 0}, {1, 1}, {199, 1}, {1, 2}, {299, 2}, {1, 0}, {100, 1}};
    for (const auto& step : steps) {
        w.harness().Advance(step.advance);
        EXPECT_EQ(g->currentFrame(), step.frame) << "at " << w.harness().Now();
    }
    EXPECT_EQ(w.Paint(g).pixel(0, 0), 0xFF00FF00u);

    // While the control is hidden, 1000 ms pass and the frame does not move. After it is shown,
    // 200 ms, frame 1's delay, brings frame 2.
    SetPluginVisible(g, false);
    w.harness().Advance(1000);
    EXPECT_EQ(g->currentFrame(), 1) << "hidden: frozen";
    SetPluginVisible(g, true);
    w.harness().Advance(200);
    EXPECT_EQ(g->currentFrame(), 2) << "the timer kept running";

    // Stop rewinds to frame 0 and freezes there. Play restarts, and frame 0's 100 ms later brings
    // frame 1.
    g->Stop();
    EXPECT_EQ(g->currentFrame(), 0);
    w.harness().Advance(1000);
    EXPECT_EQ(g->currentFrame(), 0);
    g->Play();
    w.harness().Advance(100);
    EXPECT_EQ(g->currentFrame(), 1);
}

TEST(GifCtrl, OneFramePictureDrawsItWithoutATimerAndAClickIsReported) {
    // The image is a single png picture rather than a gif. It does not play, and over 2000 ms no
    // WM_TIMER reaches the host.
    SkinWindow w(u"<dsimage><image name=\"ico\" value=\"ico.png\"/></dsimage>",
                 u"<gifctrl name=\"g\" gif=\"ico\" width=\"16\" height=\"16\"/>", 100, 50);
    ASSERT_TRUE(w.ok());
    auto* g = w.FindAs<duGifCtrl>(u"g");
    ASSERT_TRUE(g);
    EXPECT_FALSE(g->playing());
    w.harness().log().Clear();
    w.harness().Advance(2000);
    EXPECT_EQ(w.harness().log().Count(w.host(), win::WM_TIMER), 0u);
    EXPECT_EQ(w.Paint(g).pixel(0, 0), 0xFF008000u);

    w.MouseUp(g);
    EXPECT_TRUE(w.notifications.empty()) << "a release without a press is no click";
    w.MouseDown(g);
    w.MouseUp(g);
    // One press followed by a release yields one notification from g, with code 34 and both values
    // 0.
    EXPECT_EQ(w.notifications, (std::vector<Notification>{{u"g", 34, 0, 0}}));
}

// ---- Animation -----------------------------------------------------------------------

TEST(Animation, FramePeriodNeverSpinsNorDividesByZero) {
    const struct {
        int32_t time, frames;
        uint32_t period;
    } cases[] = {
        {1000, 10, 100}, {1000, 1, 1000}, {1000, 0, 0}, {1000, -3, 0},
        {5, 10, kMinAnimationPeriodMs},  // 0 ms by division
        {-100, 4, kMinAnimationPeriodMs}, {100, 10, kMinAnimationPeriodMs},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AnimationPeriodMs(c.time, c.frames), c.period) << c.time << " / " << c.frames;
    }
}

const std::vector<uint32_t> kCells = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};

SkinWindow AnimationWindow(std::u16string_view attributes) {
    // The strip holds four 10-pixel cells, 40 pixels wide, while the control is only 30 wide. Each
    // frame draws one cell.
    return SkinWindow(u"<dsimage><image name=\"strip\" value=\"strip.png\"/></dsimage>",
                      u"<animation name=\"a\" animation=\"strip\" width=\"30\" height=\"10\" " +
                          std::u16string(attributes) + u"/>",
                      100, 50, {}, {{"strip.png", StripPng(kCells, 10, 10)}});
}

TEST(Animation, TicksDoNotPileUpWhileTheWindowIsBusy) {
    // time 4 over 4 frames is 1 ms, which is raised to the minimum period.
    SkinWindow w = AnimationWindow(u"frame=\"4\" time=\"4\"");
    ASSERT_TRUE(w.ok());
    auto* a = w.FindAs<duAnimation>(u"a");
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->playing()) << "loading does not start it";
    auto& log = w.harness().log();
    log.Clear();
    a->Play();
    ASSERT_TRUE(a->playing());
    // The worker advances frames on its own. Nothing pumps the host until the explicit Pump below,
    // so the host stays busy.
    ASSERT_TRUE(a->WaitForFrames(6, 10000));
    auto ticksPosted = [&] {
        size_t n = 0;
        // Only the tick message is counted among everything posted to the host.
        for (uint32_t m : log.Posted(w.host())) n += m == kAnimationTickMessage;
        return n;
    };
    EXPECT_EQ(ticksPosted(), 1u) << "six frames went by with the window busy: one tick waits";
    EXPECT_GE(a->currentFrame(), 0);
    EXPECT_LT(a->currentFrame(), 4);
    w.harness().Pump();
    // Pumping delivers exactly the one waiting tick. That frees the worker to post again on a
    // later frame.
    EXPECT_EQ(log.Delivered(w.host(), {kAnimationTickMessage}).size(), 1u);
    ASSERT_TRUE(a->WaitForFrames(12, 10000));
    EXPECT_EQ(ticksPosted(), 2u) << "once taken, the next frame posts again";

    a->Stop();
    EXPECT_FALSE(a->playing());
    EXPECT_EQ(a->currentFrame(), 0);
    EXPECT_EQ(w.Paint(a).pixel(5, 5), kCells[0]);
    // After Stop, frame 0 paints only its own 10-pixel cell; x 15, in the next cell's place, stays
    // empty.
    EXPECT_EQ(w.Paint(a).pixel(15, 5), 0u) << "one cell wide";
    w.harness().Pump();  // a tick still queued from before Stop is harmless
}

TEST(Animation, WithoutFramesItNeitherStartsNorPaints) {
    // The frame counts 0 and -2 give no frames at all. 400 frames over the 40-pixel strip gives
    // cells 0 pixels wide.
    for (const char16_t* attributes : {u"frame=\"0\"", u"frame=\"-2\"", u"frame=\"400\""}) {
        SkinWindow w = AnimationWindow(attributes);
        ASSERT_TRUE(w.ok());
        auto* a = w.FindAs<duAnimation>(u"a");
        ASSERT_TRUE(a);
        a->Play();
        // A count of 400 is not below 1, so Play may run; only the counts below 1 must refuse to
        // play.
        if (a->GetFrame() < 1) {
            EXPECT_FALSE(a->playing());
        }
        // 40 pixels over 400 frames leaves cells of no width: nothing to draw.
        EXPECT_EQ(w.Paint(a).pixel(0, 0), 0u);
        a->Stop();
    }
}

TEST(Animation, TheWorkerEndsWhenTheControlOrItsWindowGoes) {
    {
        SkinWindow w = AnimationWindow(u"frame=\"4\" time=\"4\"");
        ASSERT_TRUE(w.ok());
        auto* a = w.FindAs<duAnimation>(u"a");
        ASSERT_TRUE(a);
        a->Play();
        ASSERT_TRUE(a->WaitForFrames(2, 10000));
        // The control is deleted while its worker is still running frames.
        DeletePlugin(a);
        w.harness().Pump();  // the stale tick names a control that is gone
        EXPECT_EQ(w.Find(u"a"), nullptr);
    }
    {
        SkinWindow w = AnimationWindow(u"frame=\"4\" time=\"4\"");
        ASSERT_TRUE(w.ok());
        auto* a = w.FindAs<duAnimation>(u"a");
        ASSERT_TRUE(a);
        a->Play();
        a->Play();  // a second Play replaces the worker
        ASSERT_TRUE(a->WaitForFrames(2, 10000));
        // The window is destroyed while the worker that was started second is still running.
        win::DestroyWindow(w.host());
    }
    {
        SkinWindow w = AnimationWindow(u"frame=\"4\" time=\"4\"");
        ASSERT_TRUE(w.ok());
        auto* a = w.FindAs<duAnimation>(u"a");
        ASSERT_TRUE(a);
        a->Play();
        ASSERT_TRUE(a->WaitForFrames(2, 10000));
        // The whole skin and library go with the window still playing.
    }
}

// ---- LED clock -----------------------------------------------------------------------

TEST(LedClock, TextAndCellsOfTheTime) {
    std::tm t{};
    t.tm_hour = 9, t.tm_min = 5, t.tm_sec = 7;
    // The time is formatted as two-digit hours, minutes and seconds separated by colons, with
    // leading zeros.
    const std::u16string text = LedClockText(t);
    EXPECT_EQ(text, u"09:05:07");
    std::vector<int32_t> cells;
    for (char16_t c : text) cells.push_back(LedCellOf(c));
    // Each character's cell comes from the table this test checks. '1' to '9' map to 0 to 8, '0'
    // maps to 9, ':' maps to 10, '-' maps to 11, and anything else falls back to 0.
    EXPECT_EQ(cells, (std::vector<int32_t>{9, 8, 10, 9, 4, 10, 9, 6}));
    t.tm_hour = 23, t.tm_min = 59, t.tm_sec = 0;
    EXPECT_EQ(LedClockText(t), u"23:59:00");
    for (char16_t c : {u'1', u'-', u'x', u' '}) EXPECT_EQ(LedCellOf(c), c == u'-' ? 11 : 0);
}

TEST(LedClock, PaintsOneCellPerCharacterAndTicksEverySecondWhileShown) {
    std::vector<uint32_t> colours;
    // Twelve distinct opaque colours, one per cell, make each drawn cell identifiable by its
    // middle pixel.
    for (uint32_t i = 0; i < 12; ++i) colours.push_back(0xFF000000u | (i * 20 + 10));
    SkinWindow w(u"<dsimage><image name=\"digits\" value=\"digits.png\"/></dsimage>",
                 u"<ledtimer name=\"c\" imagefont=\"digits\" width=\"40\" height=\"5\"/>", 100, 50, {},
                 {{"digits.png", StripPng(colours, 3, 5)}});
    ASSERT_TRUE(w.ok());
    auto* c = w.FindAs<duLEDTimer>(u"c");
    ASSERT_TRUE(c);
    // Creating the clock gives it a timer identifier no lower than kFirstTimerId.
    EXPECT_GE(c->timerId(), kFirstTimerId);
    c->SetText(u"09:05:07");
    const gfx::Bitmap picture = w.Paint(c);
    const int32_t expected[] = {9, 8, 10, 9, 4, 10, 9, 6};
    // The cells are 3 wide, so character i is drawn at x 3i..3i+2. Column 3i+1 is its middle, and
    // each must show the colour of the cell the table picks. The eight characters end at x 23,
    // which leaves x 25 empty.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(picture.pixel(i * 3 + 1, 2), colours[expected[i]]) << "character " << i;
    EXPECT_EQ(picture.pixel(25, 2), 0u);

    // The text is emptied and the clock hidden, so any tick that ran while hidden would show up as
    // new text.
    c->SetText(u"");
    SetPluginVisible(c, false);
    w.harness().Advance(3000);
    EXPECT_EQ(std::u16string(c->GetText()), u"") << "hidden: no update";
    SetPluginVisible(c, true);
    // Once the clock is shown, one second brings an update, and the text takes the hh:mm:ss shape
    // with colons at 2 and 5.
    w.harness().Advance(1000);
    const std::u16string now = c->GetText();
    ASSERT_EQ(now.size(), 8u);
    EXPECT_EQ(now[2], u':');
    EXPECT_EQ(now[5], u':');
}

}  // namespace
}  // namespace vexlo::ui
