// The text field with a long text: typing one character (a replacement measures only its
// own characters and moves the widths after them), the nearest boundary under a point, and
// painting the field scrolled into the middle of the text. A field without a window: the
// default interface font. bench/ui_edit_frame.cpp measures a keystroke to the presented frame.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/draw_context.h"
#include "ui/controls/edit/edit.h"

namespace {

using namespace vexlo;

struct Field {
    explicit Field(size_t length) {
        gfx::Rect r{0, 0, 300, 24};
        edit.SetPosWidth(300);
        edit.SetPosHeight(24);
        edit.SetRect(&r);
        edit.OnCreate();
        edit.SetLimitText(0);  // the largest limit
        std::u16string text;
        for (size_t i = 0; i < length; ++i) text.push_back(i % 7 == 6 ? u' ' : static_cast<char16_t>(u'a' + i % 26));
        edit.SetText(text.c_str());
        const auto middle = static_cast<int32_t>(length / 2);
        edit.SetSelection(middle, middle);
    }
    ui::duEdit edit;
};

void BM_TypeAndDeleteOneCharacter(benchmark::State& state) {
    Field f(static_cast<size_t>(state.range(0)));
    const auto at = static_cast<int32_t>(state.range(0) / 2);
    for (auto _ : state) {
        f.edit.ReplaceSel(u"x", true);
        f.edit.SetSelection(at, at + 1);
        f.edit.Clear();
    }
}
BENCHMARK(BM_TypeAndDeleteOneCharacter)->Arg(100)->Arg(30000);

void BM_CharFromPos(benchmark::State& state) {
    Field f(static_cast<size_t>(state.range(0)));
    int x = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.edit.CharFromPos(x, 0));
        x = (x + 37) % 300;
    }
}
BENCHMARK(BM_CharFromPos)->Arg(100)->Arg(30000);

void BM_PaintScrolledField(benchmark::State& state) {
    Field f(static_cast<size_t>(state.range(0)));
    gfx::Bitmap target(300, 24);
    for (auto _ : state) {
        gfx::DrawContext dc(target);
        f.edit.DrawObject(dc);
        benchmark::DoNotOptimize(target.data());
    }
}
BENCHMARK(BM_PaintScrolledField)->Arg(100)->Arg(30000);

}  // namespace

BENCHMARK_MAIN();
