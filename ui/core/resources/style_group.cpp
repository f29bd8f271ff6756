/*
 * Builds a group's styles from XML children and draws the styles whose state mask overlaps the
 * given state, in list order. Each style is drawn in full, without text, text only, or greyed.
 * Grey drawing changes a style's colours, or points its picture at a registered grey copy, for a
 * single Draw call and then puts the old values back, so the stored style is unchanged afterwards.
 * The remaining methods edit the list by index and report 1 or 0 for success or a rejected index.
 */
#include "ui/core/resources/style_group.h"

#include "ui/core/resources/image_resource.h"
#include "ui/core/resources/image_style.h"
#include "ui/core/resources/res_manager.h"
#include "ui/core/resources/shape_styles.h"
#include "ui/core/resources/text_style.h"

namespace vexlo::ui {

uint32_t GreyColor(uint32_t c) {
    // GreyOf gets the low byte as red, then green, then blue; the result repeats that grey in all
    // three bytes, so a grey of 0x80 gives 0x00808080 and the top byte is cleared.
    const uint32_t g = GreyOf(static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16));
    return g | (g << 8) | (g << 16);
}

int duStyleGroup::CreateFromXml(const XmlElement& element) {
    static constexpr struct {
        std::u16string_view name;
        int kind;
    } kKinds[] = {{u"image", kStyleImage}, {u"text", kStyleText}, {u"rect", kStyleRect}, {u"line", kStyleLine}};
    // The loop keeps the last matching name rather than breaking, but the four names are distinct,
    // so at most one can match.
    for (XmlElement e = element.FirstChild(); e; e = e.NextSibling()) {
        const std::u16string name = e.Name();
        int kind = 0;
        for (const auto& k : kKinds) {
            if (EqualsNoCase(name, k.name)) kind = k.kind;
        }
        if (!kind) continue;
        // The style gets the group's manager so that it can look up fonts and images by name when
        // it draws.
        ObjectPtr<duStyleBase> style = duResManager::MakeStyle(kind, resManager());
        // The raw pointer is taken before the move, because after the move `style` is empty and
        // the vector holds the object; attributes are read only once it is in the list.
        duStyleBase* raw = style.get();
        AddStyle(std::move(style));
        raw->CreateFromXml(e);
    }
    // Returns 1 even when no child element named a known kind.
    return 1;
}

void duStyleGroup::DrawSelected(gfx::DrawContext& dc, const gfx::Rect& rect, uint32_t state, std::u16string_view text,
                                int alpha, Selection which) {
    for (auto& style : styles_) {
        // Worked example: a style with mask 0x1 is skipped for state 0x2 and drawn for state 0x3.
        if ((style->GetState() & state) == 0) continue;
        const bool isText = style->GetStyleType() == kStyleText;
        if ((which == Selection::kWithoutText && isText) || (which == Selection::kTextOnly && !isText)) continue;
        style->Draw(dc, rect, text, alpha);
    }
}

void duStyleGroup::Draw(gfx::DrawContext& dc, const gfx::Rect& rect, uint32_t state, std::u16string_view text,
                        int alpha) {
    DrawSelected(dc, rect, state, text, alpha, Selection::kAll);
}

void duStyleGroup::DrawWithoutText(gfx::DrawContext& dc, const gfx::Rect& rect, uint32_t state,
                                   std::u16string_view text, int alpha) {
    DrawSelected(dc, rect, state, text, alpha, Selection::kWithoutText);
}

void duStyleGroup::DrawTextOnly(gfx::DrawContext& dc, const gfx::Rect& rect, uint32_t state, std::u16string_view text,
                                int alpha) {
    DrawSelected(dc, rect, state, text, alpha, Selection::kTextOnly);
}

void duStyleGroup::DrawStyleGray(duStyleBase& style, gfx::DrawContext& dc, const gfx::Rect& rect,
                                 std::u16string_view text, int alpha) {
    // Each case swaps in grey values, draws once, and restores the saved values; kinds not listed
    // draw nothing in grey.
    switch (style.GetStyleType()) {
        case kStyleText: {
            auto& t = static_cast<duTextStyle&>(style);
            const uint32_t saved = t.GetTextColor();
            t.SetTextColor(GreyColor(saved));
            t.Draw(dc, rect, text, alpha);
            t.SetTextColor(saved);
            break;
        }
        case kStyleRect: {
            auto& r = static_cast<duRectStyle&>(style);
            // A rectangle with neither fill nor border has nothing to grey and is not drawn.
            if (!r.GetFill() && !r.GetBorder()) break;
            const uint32_t fill = r.GetFillColor();
            const uint32_t border = r.GetBorderColor();
            if (r.GetFill()) r.SetFillColor(GreyColor(fill));
            if (r.GetBorder()) r.SetBorderColor(GreyColor(border));
            r.Draw(dc, rect, text, alpha);
            // Both colours are restored unconditionally; one that was not changed is simply set
            // back to its own value.
            r.SetFillColor(fill);
            r.SetBorderColor(border);
            break;
        }
        case kStyleLine: {
            auto& l = static_cast<duLineStyle&>(style);
            const uint32_t saved = l.GetColor();
            l.SetColor(GreyColor(saved));
            l.Draw(dc, rect, text, alpha);
            l.SetColor(saved);
            break;
        }
        // The grey copy is registered under its own name, the picture name is pointed at it for
        // one draw, and then the old name is restored and the copy is deleted from the manager by
        // that name.
        case kStyleImage: {
            auto& i = static_cast<duImageStyle&>(style);
            duResManager* manager = resManager();
            duImage* image = i.FindImage();
            // Without a manager or a found image, the image style draws nothing in grey.
            if (!manager || !image) break;
            ObjectPtr<duImage> grey = image->CreateGrayCopy();
            if (!grey) break;
            // The grey copy stands in for the picture under its random name for this call.
            const std::u16string greyName = grey->GetName();
            ObjectPtr<duResBase> entry(grey.release());
            if (!manager->AddResObj(entry)) break;
            const std::u16string savedPicture = i.GetPicFile();
            i.SetPicFile(greyName.c_str());
            i.Draw(dc, rect, text, alpha);
            i.SetPicFile(savedPicture.c_str());
            manager->DeleteResObj(greyName.c_str(), kResImage);
            break;
        }
        default: break;
    }
}

void duStyleGroup::DrawGray(gfx::DrawContext& dc, const gfx::Rect& rect, uint32_t state, std::u16string_view text,
                            int alpha) {
    // Unlike DrawSelected, no text filtering is done here; text styles are greyed along with the
    // rest.
    for (auto& style : styles_) {
        if (style->GetState() & state) DrawStyleGray(*style, dc, rect, text, alpha);
    }
}

void duStyleGroup::AddStyle(ObjectPtr<duStyleBase> style) {
    if (style) styles_.push_back(std::move(style));
}

int duStyleGroup::DeleteStyle(int32_t index) {
    // An index outside 0..count-1 changes nothing and returns 0.
    if (index < 0 || index >= GetStyleCount()) return 0;
    styles_.erase(styles_.begin() + index);
    return 1;
}

duStyleBase* duStyleGroup::GetStyleAt(int32_t index) const {
    if (index < 0 || index >= GetStyleCount()) return nullptr;
    return styles_[static_cast<size_t>(index)].get();
}

void duStyleGroup::MeasureText(uint32_t state, std::u16string_view text, gfx::Size* out) const {
    if (!out) return;
    *out = {};
    for (const auto& style : styles_) {
        // Only the first text style whose mask matches is measured; later ones are ignored.
        if (style->GetStyleType() == kStyleText && (style->GetState() & state)) {
            static_cast<const duTextStyle&>(*style).CalcTextSize(text, out);
            return;
        }
    }
}

int duStyleGroup::MoveStyleUp(int32_t index) {
    // Index 0 is already first and cannot move up.
    if (index <= 0 || index >= GetStyleCount()) return 0;
    std::swap(styles_[static_cast<size_t>(index)], styles_[static_cast<size_t>(index - 1)]);
    return 1;
}

int duStyleGroup::MoveStyleDown(int32_t index) {
    // Worked example: with 3 styles, index 2 is last and returns 0; with an empty list no index
    // passes.
    if (index < 0 || index >= GetStyleCount() - 1) return 0;
    std::swap(styles_[static_cast<size_t>(index)], styles_[static_cast<size_t>(index + 1)]);
    return 1;
}

}  // namespace vexlo::ui
