/*
 * Implements the two multi-line texts. duStaticEx wraps its text lazily. Each setter that changes
 * the text, font or line space empties lines_, and so does a resize that changes the size. Every
 * query or draw calls EnsureLines, which rewraps with WrapText only when lines_ is empty.
 * duXmlStatic rebuilds eagerly on text, resize and creation: it parses the mark-up into runs,
 * measures them and lays their pieces into lines. A mouse move maps a point to a line and piece
 * index pair, and that pair's run decides whether a link is hovered, underlined, clicked and
 * reported to the host.
 */
#include "ui/controls/text/rich_text.h"

#include "platform/text/font.h"
#include "ui/controls/shared/control_services.h"
#include "ui/core/object_model/object.h"
#include "ui/core/object_model/property_group.h"
#include "ui/core/object_model/state.h"
#include "ui/core/resources/draw_helpers.h"
#include "ui/core/resources/font_resource.h"
#include "ui/core/resources/style_group.h"
#include "ui/core/support/debug_print.h"
#include "ui/core/windows/plugin_registry.h"

namespace vexlo::ui {
namespace {

// An underlined copy of a font (of the default interface font when there is none),
// for the pieces of a hovered link.
ObjectPtr<duFont> UnderlinedCopy(const duFont* font) {
    // A null font, or one with no platform font, falls back to the default interface font, so
    // there is always a request to copy.
    text::FontPtr base = font ? font->GetHFont() : nullptr;
    if (!base) base = text::Font::DefaultGui();
    text::FontRequest request = base->request();
    request.underline = true;
    // Each call makes a new font object; DrawObject asks for at most one per draw.
    ObjectPtr<duFont> copy(new duFont());
    copy->SetHFont(text::Font::Create(request));
    return copy;
}

}  // namespace

// ---- duStaticEx ----------------------------------------------------------------------

void duStaticEx::SetText(const char16_t* text) {
    duPlugin::SetText(text);
    // Emptying lines_ invalidates the wrap: the next query or draw rewraps with the new text.
    lines_.clear();
}

void duStaticEx::SetFont(const char16_t* v) {
    font_.Set(v ? v : u"");
    lines_.clear();
}

void duStaticEx::SetLineSpace(int32_t v) {
    lineSpace_ = v;
    lines_.clear();
}

void duStaticEx::Resize(const gfx::Rect* parent) {
    // Compares sizes only, so a move that keeps the width and height keeps the lines.
    const gfx::Size before = controls::RectOf(*this).size();
    duPlugin::Resize(parent);
    if (controls::RectOf(*this).size() != before) lines_.clear();
}

gfx::Size duStaticEx::Measure(std::u16string_view text) const {
    // Looks the font up by name on each measurement, so a changed font takes effect at the next
    // wrap.
    return MeasureTextSize(controls::FontNamed(*this, font_.view()), text, true);
}

void duStaticEx::EnsureLines() {
    // An empty lines_ means "not built", so a text that wraps to no lines (empty text, zero-sized
    // control) is wrapped again on each call and again yields none.
    if (!lines_.empty()) return;
    const gfx::Rect r = controls::RectOf(*this);
    // Wraps to the control's width. The height only has to be positive, because WrapText returns
    // nothing for a width or height that is not.
    lines_ = WrapText(GetText(), r.width(), r.height(), lineSpace_,
                      [this](std::u16string_view text) { return Measure(text); });
}

int32_t duStaticEx::GetTextHeight() {
    EnsureLines();
    return WrappedHeight(lines_);
}

int32_t duStaticEx::GetLineCount() {
    EnsureLines();
    return static_cast<int32_t>(lines_.size());
}

std::u16string duStaticEx::GetLineText(int32_t index) {
    EnsureLines();
    // Indexes count from 1: with 3 lines, 1 to 3 are valid and 0 or 4 give an empty string.
    if (index < 1 || index > static_cast<int32_t>(lines_.size())) return {};
    return lines_[static_cast<size_t>(index - 1)].text;
}

void duStaticEx::GetLineExtent(int32_t index, int32_t* width, int32_t* height) {
    // Both outputs are left untouched on a missing pointer or an out-of-range index.
    if (!width || !height) return;
    EnsureLines();
    if (index < 1 || index > static_cast<int32_t>(lines_.size())) return;
    // The reported height is cumulative, not the line's own. For index 3 with a 16-high line and
    // linespace 4 it gives 3 × 20 = 60, computed in 64 bits and clamped to the int32 range. A line
    // ended by a line feed is measured with the feed.
    const gfx::Size size = Measure(lines_[static_cast<size_t>(index - 1)].text);
    *width = size.width;
    *height = gfx::SaturateToInt(int64_t{index} * (int64_t{size.height} + lineSpace_));
}

void duStaticEx::RegisterControlProperty() {
    duPropertyGroup* group = propertyGroup();
    if (!group) return;
    group->AddProperty(kPropertyFont, 0, u"font", TextField(font_));
    group->AddProperty(kPropertyInt, 0, u"linespace", Coordinate(lineSpace_));
    group->AddProperty(kPropertyColor, 0, u"textcolor", &textColor_);
    group->AddProperty(kPropertyBool, 0, u"autosize", &autosize_);
}

void duStaticEx::DrawObject(gfx::DrawContext& dc) {
    const gfx::Rect local = controls::LocalRectOf(*this);
    // The style draws the background for all states with an empty text, so the wrapped lines below
    // are the only text drawn.
    if (duStyleGroup* style = controls::StyleGroupOf(*this)) style->Draw(dc, local, kStateAll, u"", GetAlpha());
    // Also builds here, so a control drawn before any query still shows its lines.
    EnsureLines();
    const duFont* font = controls::FontNamed(*this, font_.view());
    for (const WrappedLine& line : lines_) {
        // Each line spans from x 0 to the right edge and from its top down by its height. The
        // bottom saturates, so a top near the int32 maximum cannot overflow.
        const gfx::Rect rect{0, line.top, local.right, gfx::SaturatingAdd(line.top, line.height)};
        // Drawn single-line because WrapText has already broken the text.
        DrawTextAlpha(dc, font, textColor_, line.text, rect, kTextSingleLine);
    }
}

// ---- duXmlStatic ---------------------------------------------------------------------

void duXmlStatic::SetText(const char16_t* text) {
    duPlugin::SetText(text);
    // Rebuilds at once, unlike duStaticEx, so runs_ and lines_ always describe the current text.
    Rebuild();
}

void duXmlStatic::Resize(const gfx::Rect* parent) {
    duPlugin::Resize(parent);
    // Rebuilds on every resize, including ones that keep the width.
    Rebuild();
}

gfx::Size duXmlStatic::Measure(const MarkupRun& run, std::u16string_view text) const {
    // Styled runs name their own font; every other run uses the document's default font.
    const std::u16string_view fontName = run.kind == RunKind::kStyled ? std::u16string_view(run.font)
                                                                       : defaultFont_.view();
    return MeasureTextSize(controls::FontNamed(*this, fontName), text, true);
}

void duXmlStatic::Rebuild() {
    // Everything is reset first, including hovered_, whose indexes would point into the old lines.
    // A text that fails to parse leaves no runs, no lines and the initial default colour.
    runs_.clear();
    lines_.clear();
    hovered_.reset();
    paragraphSpace_ = 0;
    defaultFont_.Clear();
    defaultColor_ = 0xFFFFFF;
    std::optional<MarkupDocument> document = ParseMarkup(GetText());
    if (!document) return;
    paragraphSpace_ = document->paragraphSpace;
    defaultFont_.Set(document->font);
    defaultColor_ = document->color;
    runs_ = std::move(document->runs);
    auto measure = [this](const MarkupRun& run, std::u16string_view text) { return Measure(run, text); };
    // Runs are measured first, then laid into lines no wider than the control, both with the same
    // per-run measure.
    MeasureRuns(runs_, measure);
    lines_ = LayoutMarkup(runs_, controls::RectOf(*this).width(), measure);
}

std::optional<duXmlStatic::PieceRef> duXmlStatic::PieceAt(int32_t x, int32_t y) const {
    const gfx::Rect r = controls::RectOf(*this);
    // Placed rectangles are relative to the control's top-left corner, so the point is converted
    // first.
    const int32_t lx = x - r.left;
    const int32_t ly = y - r.top;
    std::optional<PieceRef> found;
    // Returning false stops the walk at the first piece whose rectangle holds the point; where
    // rectangles overlap, the earlier piece wins.
    ForEachPlacedPiece(lines_, paragraphSpace_, [&](const PlacedPiece& placed) {
        if (!placed.rect.Contains(lx, ly)) return true;
        found = PieceRef{placed.line, placed.piece};
        return false;
    });
    return found;
}

const MarkupRun* duXmlStatic::HoveredRun() const {
    if (!hovered_) return nullptr;
    // Indexes without checking; this relies on Rebuild resetting hovered_ whenever lines_ changes.
    return &runs_[lines_[hovered_->line].pieces[hovered_->piece].run];
}

bool duXmlStatic::HasLink(const std::optional<PieceRef>& piece) const {
    if (!piece) return false;
    const MarkupRun& run = runs_[lines_[piece->line].pieces[piece->piece].run];
    return !run.href.empty();
}

void duXmlStatic::Hover(std::optional<PieceRef> piece) {
    if (piece == hovered_) return;
    // Redraws only when the old or the new piece has a link, so moving between plain pieces
    // changes hovered_ without a redraw. Two pieces of the same wrapped link still differ and
    // redraw.
    const bool redraw = HasLink(hovered_) || HasLink(piece);
    hovered_ = piece;
    if (redraw) controls::Redraw(this, true);
}

void duXmlStatic::OnMouseMove(int32_t x, int32_t y) { Hover(PieceAt(x, y)); }

void duXmlStatic::OnMouseLeave(int32_t, int32_t) { Hover(std::nullopt); }

int duXmlStatic::OnSetCursor() {
    // Over a link the base class chooses the cursor; elsewhere the arrow is set here and 1 is
    // returned.
    if (HasLink(hovered_)) return duPlugin::OnSetCursor();
    controls::UseArrowCursor();
    return 1;
}

void duXmlStatic::OnMouseLDown(int32_t, int32_t) {
    if (!HasLink(hovered_)) {
        DebugPrint(u"IsHrefSegment false\n");
        return;
    }
    // The host may set a new text (freeing the runs) or delete the control while it
    // handles the click, so the address it reads is a copy held for the call.
    clickedHref_ = HoveredRun()->href;
    // PluginRef tells whether this control survives the notification. If it was deleted, nothing
    // of the object may be touched, not even clickedHref_.
    const PluginRef self(this);
    controls::Notify(this, kNotifyXmlStaticHrefClick, 0, 0);
    if (!self.alive()) {
        DebugPrint(u"IsHrefSegment true\n");
        return;
    }
    // Cleared once the host has had it, so GetClickedHref is empty outside the click.
    clickedHref_.clear();
    controls::Redraw(this, true);
    DebugPrint(u"IsHrefSegment true\n");
}

void duXmlStatic::DrawObject(gfx::DrawContext& dc) {
    if (duStyleGroup* style = controls::StyleGroupOf(*this)) {
        // Draws with the current state but without text, so the runs supply all text.
        style->DrawWithoutText(dc, controls::LocalRectOf(*this), GetState(), u"", GetAlpha());
    }
    const duFont* defaultFont = controls::FontNamed(*this, defaultFont_.view());
    // The run index, not the piece, is compared, so every piece of a wrapped link underlines
    // together.
    const std::optional<size_t> linkRun =
        HasLink(hovered_) ? std::optional<size_t>(lines_[hovered_->line].pieces[hovered_->piece].run) : std::nullopt;
    ObjectPtr<duFont> underlined;
    ForEachPlacedPiece(lines_, paragraphSpace_, [&](const PlacedPiece& placed) {
        const MarkupPiece& piece = lines_[placed.line].pieces[placed.piece];
        const MarkupRun& run = runs_[piece.run];
        // Line breaks and empty pieces draw nothing, but returning true keeps the walk going.
        if (run.kind == RunKind::kLineBreak || piece.count == 0) return true;
        const bool styled = run.kind == RunKind::kStyled;
        const duFont* font = styled ? controls::FontNamed(*this, run.font) : defaultFont;
        if (linkRun && *linkRun == piece.run) {
            // One underlined copy per draw, taken from the first link piece's font; later pieces
            // of the same run, which share that font, reuse it.
            if (!underlined) underlined = UnderlinedCopy(font);
            font = underlined.get();
        }
        const uint32_t color = styled ? run.color : defaultColor_;
        // Each piece draws the slice of its run's text from start for count units, in its placed
        // rectangle.
        DrawTextAlpha(dc, font, color, std::u16string_view(run.text).substr(piece.start, piece.count), placed.rect,
                      kTextSingleLine);
        return true;
    });
}

}  // namespace vexlo::ui
