#pragma once
// The scrolled viewports: duScrollView paints a content larger than itself (a plain one
// its image; list, report and tree views override the content operations), and
// duScrollContainer moves one named child control. Both find their two bars by name and
// follow them through the scroll protocol (scroll_protocol.h).
#include <cstdint>

#include "ui/controls/scroll/scroll_protocol.h"
#include "ui/core/support/wide_text.h"
#include "ui/core/windows/plugin.h"

namespace vexlo::ui {

class duScroll;

// Stores a bar or view name (at most 127 characters); none clears it.
inline void StoreName(NameField& field, const char16_t* v) {
    if (v) field.Set(v);
    else field.Clear();
}

class duScrollView : public duPlugin {
public:
    const char16_t* GetTypeName() const override { return u"duScrollView"; }
    void Resize(const gfx::Rect* parent) override;
    void OnMouseLDown(int32_t x, int32_t y) override;
    void OnMouseLUp(int32_t x, int32_t y) override;
    void OnMouseRDown(int32_t x, int32_t y) override;
    void OnMouseRUp(int32_t x, int32_t y) override;
    void OnMouseHover(int32_t x, int32_t y) override;
    void OnMouseMove(int32_t x, int32_t y) override;
    void OnMouseDbClick(int32_t x, int32_t y) override;
    void OnMouseWheel(uint32_t keys, int32_t delta, int32_t x, int32_t y) override;
    void OnChildShow(duPlugin* child, int32_t visible) override;
    void OnVScroll(int32_t code, int32_t position) override;
    void OnHScroll(int32_t code, int32_t position) override;
    int OnSetCursor() override;
    void RegisterControlProperty() override;
    void OnCreate() override;
    void DrawObject(gfx::DrawContext& dc) override;

    virtual const char16_t* GetHorzScrollBar() const { return horzBar_.c_str(); }
    virtual const char16_t* GetVertScrollBar() const { return vertBar_.c_str(); }
    // Shows, hides and sizes the bars for the content and takes their positions.
    virtual void UpdateScrollBars();
    // Draws the content at its own origin (the view has moved the origin and clipped).
    virtual void PaintContent(gfx::DrawContext& dc);
    virtual void GetContentSize(int32_t* width, int32_t* height);
    // Points in content coordinates.
    virtual void ContentLeftDown(int32_t, int32_t) {}
    virtual void ContentLeftUp(int32_t, int32_t) {}
    virtual void ContentRightDown(int32_t, int32_t) {}
    virtual void ContentRightUp(int32_t, int32_t) {}
    virtual void ContentHover(int32_t, int32_t) {}
    virtual void ContentMouseMove(int32_t, int32_t) {}
    virtual void ContentDoubleClick(int32_t, int32_t) {}
    // Whether it set a cursor.
    virtual bool ContentSetCursor(int32_t, int32_t) { return false; }
    // At most 127 characters; none clears the name.
    virtual void SetHorzScrollBar(const char16_t* name) { StoreName(horzBar_, name); }
    virtual void SetVertScrollBar(const char16_t* name) { StoreName(vertBar_, name); }

    const char16_t* GetImage() const { return image_.c_str(); }
    void SetImage(const char16_t* v) { StoreName(image_, v); }
    int32_t xOffset() const { return bars_.xOffset; }
    int32_t yOffset() const { return bars_.yOffset; }
    bool vertShown() const { return bars_.vertShown; }
    bool horzShown() const { return bars_.horzShown; }

protected:
    // The point in content coordinates.
    gfx::Point ToContent(int32_t x, int32_t y) const;
    // Calls a content handler with a window point turned into content coordinates.
    void ToContentHandler(void (duScrollView::*handler)(int32_t, int32_t), int32_t x, int32_t y);
    // The part of the view the content shows in, relative to the view.
    gfx::Rect ViewRect() const;
    duScroll* VertBar() const;
    duScroll* HorzBar() const;
    // A bar's code applied to the offset with nothing repainted, for views that move
    // their own children before they repaint.
    OffsetChange ApplyVertCode(int32_t code, int32_t position) { return ApplyScrollCode(code, position, bars_.yOffset); }
    OffsetChange ApplyHorzCode(int32_t code, int32_t position) { return ApplyScrollCode(code, position, bars_.xOffset); }

private:
    NameField vertBar_;
    NameField horzBar_;
    NameField image_;
    // Which bars show and the content's offsets, as the last layout left them.
    ViewportBars bars_;
};

class duScrollContainer : public duPlugin {
public:
    ~duScrollContainer() override;
    const char16_t* GetTypeName() const override { return u"duScrollContainer"; }
    void Resize(const gfx::Rect* parent) override;
    intptr_t OnWndProc(win::Window window, uint32_t message, uintptr_t first, intptr_t second) override;
    void OnVScroll(int32_t code, int32_t position) override;
    void OnHScroll(int32_t code, int32_t position) override;
    void RegisterControlProperty() override;
    void OnCreate() override;
    void DrawObject(gfx::DrawContext& dc) override;

    // Shows, hides and sizes the bars for the view control's size, then places the view.
    virtual void UpdateScrollBars();
    virtual void GetContentSize(int32_t* width, int32_t* height);
    const char16_t* GetVertScrollBar() const { return vertBar_.c_str(); }
    void SetVertScrollBar(const char16_t* v) { StoreName(vertBar_, v); }
    const char16_t* GetHorzScrollBar() const { return horzBar_.c_str(); }
    void SetHorzScrollBar(const char16_t* v) { StoreName(horzBar_, v); }
    const char16_t* GetView() const { return view_.c_str(); }
    void SetView(const char16_t* v) { StoreName(view_, v); }

    int32_t xOffset() const { return bars_.xOffset; }
    int32_t yOffset() const { return bars_.yOffset; }
    bool vertShown() const { return bars_.vertShown; }
    bool horzShown() const { return bars_.horzShown; }
    bool wheelFocus() const { return wheelFocus_; }

private:
    duPlugin* View() const;
    // Moves the view control to show the content at the offsets.
    void PlaceView();
    bool OnShownBar(int32_t x, int32_t y) const;

    NameField vertBar_;
    NameField horzBar_;
    NameField view_;
    // Which bars show and the content's offsets, as the last layout left them.
    ViewportBars bars_;
    bool wheelFocus_ = false;
    bool hooked_ = false;
};

}  // namespace vexlo::ui
