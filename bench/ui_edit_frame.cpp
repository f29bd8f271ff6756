// One typed character to the presented frame, in a layered 340 x 260 window on the headless
// display: the character message through the window's routing to the focused field, the
// replacement, the field's partial repaint, the caret moved (which presents the frame with
// the caret drawn in), and the presentation of the window. Each iteration types "x" and
// deletes it with Backspace, so the text keeps its length: two keystrokes, two frames.
//   - a single-line field with 100 characters, and with 30,000 (the limit it starts with);
//   - a multi-line field of 10,000 lines (short ones: the field takes at most 65,534
//     characters), with its vertical bar, the caret in the middle.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/headless/harness.h"
#include "platform/win/messages.h"
#include "platform/win/window_api.h"
#include "tests/ui/fixtures/skin_fixtures.h"
#include "ui/controls/edit/edit.h"
#include "ui/controls/edit/ml_edit.h"
#include "ui/controls/register_all.h"
#include "ui/core/library.h"
#include "ui/core/windows/painting.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/window_manager.h"
#include "ui/core/windows/window_record.h"

namespace {

using namespace vexlo;

intptr_t HostProc(win::Window w, uint32_t m, uintptr_t wp, intptr_t lp) { return win::DefWindowProc(w, m, wp, lp); }

constexpr char16_t kDescription[] =
    u"<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n<redudizu version=\"1.4\"><theme name=\"t\">"
    u"<dsfont><font name=\"f\" height=\"13\" fontface=\"DejaVu Sans\"/></dsfont>"
    u"<dsstyle><style name=\"field\"><rect state=\"all\" fillcolor=\"RGB(255,255,255)\" fill=\"true\" "
    u"bordercolor=\"RGB(200,200,200)\" border=\"true\"/></style></dsstyle></theme>"
    u"<ducontrol><duwindow name=\"w\" width=\"340\" height=\"260\" layered=\"true\">"
    u"<edit name=\"e\" style=\"field\" font=\"f\" left=\"20\" top=\"10\" width=\"300\" height=\"24\"/>"
    u"<mledit name=\"m\" style=\"field\" font=\"f\" left=\"20\" top=\"44\" width=\"300\" height=\"200\" "
    u"vertscrollbar=\"vb\"><scrollbar name=\"vb\" left=\"-15\" right=\"1\" horzanchor=\"2\" top=\"1\" bottom=\"1\" "
    u"vertanchor=\"2\" arrowheight=\"14\"/></mledit>"
    u"</duwindow></ducontrol></redudizu>\r\n";

struct FieldWindow {
    FieldWindow() {
        ui::InitUILibrary();
        ui::RegisterAllControls();
        ui::testing::ZipBuilder zip;
        zip.Add("config.xml", ui::testing::Utf16File(kDescription));
        package = zip.Finish();
        manager = ui::LoadSkinFromMemory(package.data(), static_cast<int64_t>(package.size()));
        win::WindowClass c;
        c.proc = &HostProc;
        c.name = u"BenchFieldHost";
        win::RegisterClass(c);
        host = win::CreateWindowEx(0, u"BenchFieldHost", u"", win::WS_POPUP | win::WS_VISIBLE, 0, 0, 340, 260, {}, 0,
                                   0, nullptr);
        manager->AttachWindow(host, u"w");
        record = ui::GetWindowRecord(host);
        ui::PaintWindow(record, nullptr);
    }
    ~FieldWindow() {
        win::DestroyWindow(host);
        manager.reset();
        ui::UninitUILibrary();
    }
    static headless::HeadlessConfig Config() {
        headless::HeadlessConfig c;
        c.keepFrames = false;  // the presentation is measured, not the spy's copies
        return c;
    }
    // Gives the field the focus with the caret at `caret`.
    void Focus(ui::duPlugin* field) { ui::SetFocusPlugin(record, field); }
    void Type(char16_t c) { win::SendMessage(host, win::WM_CHAR, c, 1); }

    headless::HeadlessHarness harness{Config()};
    ui::testing::Bytes package;
    ui::ObjectPtr<ui::duWindowManager> manager;
    win::Window host;
    ui::WindowRecord* record = nullptr;
};

std::u16string Words(size_t length) {
    std::u16string text;
    for (size_t i = 0; i < length; ++i) text.push_back(i % 7 == 6 ? u' ' : static_cast<char16_t>(u'a' + i % 26));
    return text;
}

void BM_TypeToFrameSingleLine(benchmark::State& state) {
    FieldWindow w;
    auto* edit = dynamic_cast<ui::duEdit*>(ui::FindPlugin(w.host, u"e"));
    const auto length = static_cast<size_t>(state.range(0));
    edit->SetLimitText(0);  // the largest limit, so that a character fits beside 30,000
    edit->SetText(Words(length).c_str());
    w.Focus(edit);
    const auto middle = static_cast<int32_t>(length / 2);
    edit->SetSelection(middle, middle);
    for (auto _ : state) {
        w.Type(u'x');
        w.Type(8);
    }
    if (edit->model().length() != length) state.SkipWithError("the text changed: a keystroke was refused");
    state.SetLabel("two keystrokes");
}
BENCHMARK(BM_TypeToFrameSingleLine)->Arg(100)->Arg(30000)->Unit(benchmark::kMicrosecond);

void BM_TypeToFrameMultiLine(benchmark::State& state) {
    FieldWindow w;
    auto* edit = dynamic_cast<ui::duMLEdit*>(ui::FindPlugin(w.host, u"m"));
    const auto lines = static_cast<size_t>(state.range(0));
    std::u16string text;
    for (size_t i = 0; i < lines; ++i) {
        if (i) text += u"\r\n";
        text += Words(2 + i % 5);  // 10,000 lines stay under the field's limit of 65,534 characters
    }
    edit->SetText(text.c_str());
    w.Focus(edit);
    const auto middle = static_cast<int32_t>(text.size() / 2);
    edit->SetSel(middle, middle, false);
    w.Type(u'x');  // scrolls the caret's line into view once
    w.Type(8);
    for (auto _ : state) {
        w.Type(u'x');
        w.Type(8);
    }
    if (edit->model().text() != text) state.SkipWithError("the text changed: a keystroke was refused");
    state.SetLabel("two keystrokes, " + std::to_string(edit->layout().lineCount()) + " lines");
}
BENCHMARK(BM_TypeToFrameMultiLine)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
