// The notification-area icon, cursors, the caret and the clipboard.
#include "platform/image/png_codec.h"
#include "platform/win/cursor_file.h"
#include "platform/win/tray.h"
#include "tests/win/test_windows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vexlo::win {
namespace {

using ::testing::ElementsAre;
using testing::TestWindows;

// Message id given to the tray as callbackMessage; the click test's handler matches on it, and the
// modify step checks that a tip-only change leaves it in place.
constexpr uint32_t kTrayCallback = 0x1401;

// Members are built in declaration order, so the harness exists before any test window is made and
// is destroyed after them.
class ShellServicesTest : public ::testing::Test {
protected:
    headless::HeadlessHarness h;
    TestWindows windows;
};

TEST_F(ShellServicesTest, TrayIconsAreAddedChangedAndDeletedOnce) {
    Window w = windows.Popup({0, 0, 10, 10});
    NotifyIconData data;
    data.window = w;
    data.id = 128;
    data.flags = NIF_MESSAGE | NIF_TIP;
    data.callbackMessage = kTrayCallback;
    // The 200-character tip is longer than the tray keeps, so the stored tip is cut to
    // kNotifyTipLength characters, as checked below.
    data.tip = std::u16string(200, u'x');
    EXPECT_TRUE(ShellNotifyIcon(NIM_ADD, &data));
    // A second add for the same window and id 128 is refused and leaves exactly one icon.
    EXPECT_FALSE(ShellNotifyIcon(NIM_ADD, &data));
    auto icons = GetTrayIcons();
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].tip.size(), kNotifyTipLength);
    // The icon's rectangle must fall within the band from y 1040 to 1080.
    EXPECT_GE(icons[0].rect.top, 1040);  // in the task bar
    EXPECT_LE(icons[0].rect.bottom, 1080);

    // With only NIF_TIP set, the modify replaces just the tip; the message and other fields stay
    // as added.
    data.flags = NIF_TIP;
    data.tip = u"Vexlo更新程序";
    EXPECT_TRUE(ShellNotifyIcon(NIM_MODIFY, &data));
    EXPECT_EQ(GetTrayIcons()[0].tip, u"Vexlo更新程序");
    EXPECT_EQ(GetTrayIcons()[0].callbackMessage, kTrayCallback);  // untouched by a tip change
    // The backend's own list of icons must follow the change, not just GetTrayIcons.
    ASSERT_EQ(h.backend().TrayIcons().size(), 1u);
    EXPECT_EQ(h.backend().TrayIcons()[0].tip, u"Vexlo更新程序");

    EXPECT_TRUE(ShellNotifyIcon(NIM_DELETE, &data));
    // Once deleted, the icon is unknown, so a second delete and a modify both fail.
    EXPECT_FALSE(ShellNotifyIcon(NIM_DELETE, &data));
    EXPECT_FALSE(ShellNotifyIcon(NIM_MODIFY, &data));
    EXPECT_TRUE(GetTrayIcons().empty());
    EXPECT_TRUE(h.backend().TrayIcons().empty());
}

TEST_F(ShellServicesTest, ClicksOnTheIconReachTheOwnerAsCallbackMessages) {
    std::vector<std::pair<uintptr_t, intptr_t>> callbacks;
    gfx::Point cursorAtRightUp;
    Window activeAtCallback;
    // Records each tray callback as (wParam, lParam) and, at the right-button release, where the
    // cursor stands and which window is active.
    Window w = windows.Popup({0, 0, 10, 10}, [&](Window, uint32_t m, uintptr_t wp, intptr_t lp) -> std::optional<intptr_t> {
        if (m == kTrayCallback) {
            callbacks.emplace_back(wp, lp);
            if (lp == WM_RBUTTONUP) {
                GetCursorPos(&cursorAtRightUp);
                activeAtCallback = GetActiveWindow();
            }
        }
        return std::nullopt;
    });
    // Fields in order: owner, id 128, flags, callback message, no icon, empty tip.
    NotifyIconData data{w, 128, NIF_MESSAGE, kTrayCallback, Icon{}, u""};
    ASSERT_TRUE(ShellNotifyIcon(NIM_ADD, &data));
    ASSERT_TRUE(h.ClickTrayIcon(w, 128, MouseButton::Right));
    // A right click on the icon arrives as a move, a press and a release, each with the icon id as
    // wParam and the mouse message as lParam.
    EXPECT_THAT(callbacks, ElementsAre(std::pair<uintptr_t, intptr_t>{128, WM_MOUSEMOVE},
                                       std::pair<uintptr_t, intptr_t>{128, WM_RBUTTONDOWN},
                                       std::pair<uintptr_t, intptr_t>{128, WM_RBUTTONUP}));
    gfx::Rect icon;
    GetTrayIconRect(w, 128, &icon);
    EXPECT_TRUE(icon.Contains(cursorAtRightUp.x, cursorAtRightUp.y));  // the cursor is on the icon
    EXPECT_FALSE(activeAtCallback);  // the task bar took the foreground with the press
    // The owner has to take the foreground itself before it can be active again.
    EXPECT_TRUE(SetForegroundWindow(w));
    EXPECT_EQ(GetActiveWindow(), w);

    // An icon whose owner is gone disappears when the mouse reaches it.
    DestroyWindow(w);
    // Destroying the owner does not remove the icon at once; it stays listed until the mouse event
    // reaches it.
    EXPECT_EQ(GetTrayIcons().size(), 1u);
    h.ClickTrayIcon(w, 128);
    EXPECT_TRUE(GetTrayIcons().empty());
}

TEST_F(ShellServicesTest, TheCurrentCursorIsRecordedWhenItChanges) {
    const Cursor arrow = LoadCursor(0, IDC_ARROW);
    const Cursor hand = LoadCursor(0, IDC_HAND);
    // System cursors are shared: loading IDC_ARROW again gives the same handle, and an unknown id
    // gives none.
    EXPECT_EQ(LoadCursor(0, IDC_ARROW), arrow);  // shared
    EXPECT_FALSE(LoadCursor(0, 12345));
    SetCursor(arrow);
    // Setting the same cursor twice is recorded once, so the history holds arrow then hand only.
    SetCursor(arrow);
    // SetCursor returns the cursor it replaces.
    EXPECT_EQ(SetCursor(hand), arrow);
    EXPECT_THAT(h.CursorHistory(), ElementsAre(arrow, hand));
    EXPECT_THAT(h.backend().CursorShapes(), ElementsAre(IDC_ARROW, IDC_HAND));
    // A shared system cursor cannot be destroyed.
    EXPECT_FALSE(DestroyCursor(arrow));

    gfx::Bitmap picture(8, 8);
    const Cursor own = CreateCursorFromBitmap(picture, {20, 3});
    gfx::Point hot;
    EXPECT_EQ(GetCursorImage(own, &hot).width(), 8);
    // The hotspot (20, 3) lies outside the 8 x 8 picture, so x is clamped to the last column 7
    // while y 3 is kept.
    EXPECT_EQ(hot, (gfx::Point{7, 3}));  // kept inside the picture
    SetCursor(own);
    // A cursor made from a bitmap reports shape 0 to the backend, unlike the system cursor ids.
    EXPECT_EQ(h.backend().CursorShapes().back(), 0u);
    EXPECT_TRUE(DestroyCursor(own));
    // The handle is gone after the first destroy, so a second destroy fails.
    EXPECT_FALSE(DestroyCursor(own));
}

// A .cur file with one 2 x 2 image of 32 bits, hotspot (1, 0).
std::string TinyCursorFile(uint16_t type, bool withAlpha) {
    // Values are written little-endian through the u16 and u32 helpers.
    std::string f;
    auto u16 = [&](uint16_t v) { f.push_back(static_cast<char>(v)); f.push_back(static_cast<char>(v >> 8)); };
    auto u32 = [&](uint32_t v) { u16(static_cast<uint16_t>(v)); u16(static_cast<uint16_t>(v >> 16)); };
    // Image bytes: 40 for the BITMAPINFOHEADER, 2 * 2 * 4 = 16 for the colour pixels, and 2 mask
    // rows padded to 4 bytes each = 8, 64 in all.
    const uint32_t dibSize = 40 + 2 * 2 * 4 + 2 * 4;
    // Header: reserved 0, type (2 cursor, 1 icon), one image; byte 2 is the type that badType
    // overwrites.
    u16(0); u16(type); u16(1);
    // Directory entry: width 2, height 2, colour count 0, reserved 0.
    f.push_back(2); f.push_back(2); f.push_back(0); f.push_back(0);
    u16(1); u16(0);  // hotspot
    // The image starts at offset 22, right after the 6-byte header and the 16-byte entry; pastEnd
    // overwrites byte 18 of this offset.
    u32(dibSize); u32(22);
    // The height field is 4, twice the 2 rows, because the image holds colour rows and mask rows;
    // bytes 26 to 27 are the width and byte 30 the height, which the malformed variants overwrite.
    u32(40); u32(2); u32(4); u16(1); u16(32); u32(0); u32(0); u32(0); u32(0); u32(0); u32(0);
    // Bottom row first: (0,1) red, (1,1) green; top row: (0,0) blue, (1,0) white.
    for (uint32_t bgra : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0x00FFFFFFu}) u32(bgra | (withAlpha ? 0xFF000000u : 0));
    // AND mask, bottom row first: (0,1) transparent.
    u32(0x80);  // first byte 0x80: the leftmost pixel
    // The top mask row is all zero, so both top pixels stay opaque.
    u32(0);
    return f;
}

TEST(CursorFileTest, ReadsDibAndPngImagesAndRefusesMalformedFiles) {
    gfx::Bitmap image;
    gfx::Point hot;
    ASSERT_TRUE(DecodeCursorFile(TinyCursorFile(2, true), &image, &hot));
    EXPECT_EQ(hot, (gfx::Point{1, 0}));
    // (0, 0) is the top-left pixel, written third in the bottom-up data: blue 0x000000FF plus
    // alpha gives 0xFF0000FF.
    EXPECT_EQ(image.pixel(0, 0), 0xFF0000FFu);  // rows are stored bottom-up
    EXPECT_EQ(image.pixel(0, 1), 0xFFFF0000u);  // per-pixel alpha wins over the mask
    ASSERT_TRUE(DecodeCursorFile(TinyCursorFile(2, false), &image, &hot));
    // Without alpha bytes the set mask bit at (0, 1) makes the red pixel fully transparent.
    EXPECT_EQ(image.pixel(0, 1), 0u);           // without alpha the mask decides
    EXPECT_EQ(image.pixel(1, 1), 0xFF00FF00u);
    ASSERT_TRUE(DecodeCursorFile(TinyCursorFile(1, true), &image, &hot));
    // In an icon the entry's hotspot fields are not a hotspot; the 2 x 2 image's centre (1, 1) is
    // used.
    EXPECT_EQ(hot, (gfx::Point{1, 1}));  // an icon's hotspot is its centre

    gfx::Bitmap picture(3, 3);
    picture.set_pixel(1, 1, 0xFF123456);
    std::string png;
    ASSERT_TRUE(image::EncodePng(picture, png));
    // Keeps only the 22-byte header and entry of an icon file, to be followed by PNG data instead
    // of a bitmap.
    std::string ico = TinyCursorFile(1, true).substr(0, 22);
    ico[8] = 3;
    ico[9] = 3;
    // Writes the PNG length little-endian into the entry's size field at bytes 14 to 17; the
    // offset stays 22, where the PNG is appended.
    for (int i = 0; i < 4; ++i) ico[14 + i] = static_cast<char>((png.size() >> (8 * i)) & 0xFF);
    ico += png;
    ASSERT_TRUE(DecodeCursorFile(ico, &image, &hot));
    EXPECT_EQ(image.pixel(1, 1), 0xFF123456u);

    const std::string good = TinyCursorFile(2, true);
    std::string badType = good;
    badType[2] = 3;
    std::string pastEnd = good;
    // Offset 100 lies past the 86-byte file.
    pastEnd[18] = 100;  // the image offset points past the file
    std::string hugeWidth = good;
    hugeWidth[22 + 4] = static_cast<char>(0xFF);
    // Bytes 0xFF, 0x7F make the width 0x7FFF = 32767.
    hugeWidth[22 + 5] = 0x7F;
    std::string oddHeight = good;
    // An odd height of 3 cannot be split into equal colour and mask halves.
    oddHeight[22 + 8] = 3;
    // The empty file and the file cut to 30 bytes are refused too; each refusal must leave the
    // output bitmap at its 1 x 1 size.
    for (const std::string& bad : {std::string(), good.substr(0, 30), badType, pastEnd, hugeWidth, oddHeight}) {
        gfx::Bitmap untouched(1, 1);
        EXPECT_FALSE(DecodeCursorFile(bad, &untouched, &hot));
        EXPECT_EQ(untouched.width(), 1);
    }
    headless::HeadlessHarness h;
    // The cursor handle is created with a harness in place, unlike the decoder calls above.
    EXPECT_TRUE(CreateCursorFromFileData(good));
    EXPECT_FALSE(CreateCursorFromFileData(pastEnd));
}

// The display learns where typed text goes (an input method puts its composition there):
// the caret in its top-level window's coordinates, following it between windows, and
// nothing once it is gone.
TEST_F(ShellServicesTest, TheDisplayIsToldWhereTheCaretStandsInItsTopLevelWindow) {
    const Window top = windows.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 500, 400});
    const Window child = windows.Create(WS_CHILD | WS_VISIBLE, {20, 30, 220, 60}, {}, top);
    const Window other = windows.Popup({600, 100, 800, 200});
    h.Pump();
    gfx::Point clientOrigin{0, 0};
    ClientToScreen(child, &clientOrigin);
    // Subtracting top's position (100, 100) turns the child's client origin into top's
    // coordinates.
    const gfx::Point topLeft{clientOrigin.x - 100, clientOrigin.y - 100};  // the child's client in `top`

    ASSERT_TRUE(CreateCaret(child, 2, 16));
    SetCaretPos(5, 3);
    // A 2 x 16 caret at (5, 3) gives left +5, top +3, right +7, bottom +19 from the child's
    // origin.
    EXPECT_EQ(h.backend().TextInputSpot(top),
              (gfx::Rect{topLeft.x + 5, topLeft.y + 3, topLeft.x + 7, topLeft.y + 19}));
    SetCaretPos(40, 3);
    EXPECT_EQ(h.backend().TextInputSpot(top)->left, topLeft.x + 40);

    ASSERT_TRUE(CreateCaret(other, 1, 10));  // the caret moves to another window
    SetCaretPos(4, 4);
    // Only one caret exists, so creating it in other clears the spot reported for top.
    EXPECT_EQ(h.backend().TextInputSpot(top), std::nullopt);
    // other is itself top-level, so the 1 x 10 caret at (4, 4) is reported as {4, 4, 5, 14}
    // unchanged.
    EXPECT_EQ(h.backend().TextInputSpot(other), (gfx::Rect{4, 4, 5, 14}));
    DestroyWindow(other);
    // Destroying the window that holds the caret removes the caret.
    EXPECT_FALSE(GetCaretInfo().window);
    ASSERT_TRUE(CreateCaret(child, 2, 16));
    DestroyCaret();
    EXPECT_EQ(h.backend().TextInputSpot(top), std::nullopt);
}

TEST_F(ShellServicesTest, TheCaretBlinksOnTheSystemClockAndShowsInPaintFrames) {
    Window w = windows.Popup({0, 0, 20, 20});
    h.Pump();
    ASSERT_TRUE(CreateCaret(w, 1, 10));
    EXPECT_FALSE(GetCaretInfo().shown);  // hidden until shown
    SetCaretPos(5, 2);
    ShowCaret(w);
    EXPECT_TRUE(GetCaretInfo().visibleNow);
    // The caret switches every 530 ms of the harness clock.
    h.Advance(530);
    EXPECT_FALSE(GetCaretInfo().visibleNow);
    h.Advance(530);
    EXPECT_TRUE(GetCaretInfo().visibleNow);
    h.Advance(530);
    // After three half periods the caret is hidden; moving it makes it visible immediately.
    SetCaretPos(6, 2);  // a moved caret shows at once
    EXPECT_TRUE(GetCaretInfo().visibleNow);
    EXPECT_EQ(GetCaretInfo().rect, (gfx::Rect{6, 2, 7, 12}));

    {
        // The block ends, closing the DC, before the frame is read.
        WindowDC dc(w);  // an all-transparent surface: the caret inverts it to white
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) dc.surface()->set_pixel(x, y, 0xFF000000);
        }
    }
    auto frame = h.backend().LastFrame(w);
    ASSERT_TRUE(frame);
    // Column 6, inside the caret, is inverted to white; column 7, right of it, keeps the fill.
    EXPECT_EQ(frame->pixels.pixel(6, 5), 0xFFFFFFFFu);
    EXPECT_EQ(frame->pixels.pixel(7, 5), 0xFF000000u);
    HideCaret(w);
    EXPECT_FALSE(GetCaretInfo().visibleNow);
    EXPECT_TRUE(DestroyCaret());
    EXPECT_FALSE(GetCaretPos(nullptr));
}

TEST_F(ShellServicesTest, TheClipboardHoldsUnicodeText) {
    EXPECT_FALSE(IsClipboardTextAvailable());
    EXPECT_TRUE(SetClipboardText(u"复制 text"));
    EXPECT_EQ(GetClipboardText(), std::u16string(u"复制 text"));
    // An empty text still counts as text on the clipboard.
    EXPECT_TRUE(SetClipboardText(u""));
    EXPECT_TRUE(IsClipboardTextAvailable());
}

}  // namespace
}  // namespace vexlo::win
