#pragma once
// The embedding interfaces between a container and an object that shows itself in a
// window of the container: the container's site (IOleClientSite, IOleInPlaceSite), the
// object's side (IOleObject, IOleInPlaceObject) and the window both can name (IOleWindow).
// Only the members a container here calls, or a site answers, are declared.
#include <cstdint>

#include "platform/com/unknown.h"
#include "platform/gfx/rect.h"
#include "platform/win/handles.h"

namespace vexlo::com {

inline constexpr IID IID_IOleObject{0x00000112u, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IOleInPlaceObject{0x00000113u, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IOleWindow{0x00000114u, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IOleClientSite{0x00000118u, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IOleInPlaceSite{0x00000119u, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Verbs and close options with their usual values.
inline constexpr int32_t OLEIVERB_PRIMARY = 0;
inline constexpr int32_t OLEIVERB_SHOW = -1;
inline constexpr int32_t OLEIVERB_INPLACEACTIVATE = -5;
inline constexpr uint32_t OLECLOSE_SAVEIFDIRTY = 0;
inline constexpr uint32_t OLECLOSE_NOSAVE = 1;

class IOleClientSite : public IUnknown {
public:
    virtual HRESULT SaveObject() = 0;
    virtual HRESULT GetMoniker(uint32_t assign, uint32_t which, IUnknown** out) = 0;
    virtual HRESULT GetContainer(IUnknown** out) = 0;
    virtual HRESULT ShowObject() = 0;
    virtual HRESULT OnShowWindow(bool show) = 0;
    virtual HRESULT RequestNewObjectLayout() = 0;

protected:
    ~IOleClientSite() = default;
};

class IOleWindow : public IUnknown {
public:
    virtual HRESULT GetWindow(win::Window* out) = 0;
    virtual HRESULT ContextSensitiveHelp(bool enterMode) = 0;

protected:
    ~IOleWindow() = default;
};

class IOleInPlaceSite : public IOleWindow {
public:
    virtual HRESULT CanInPlaceActivate() = 0;
    virtual HRESULT OnInPlaceActivate() = 0;
    virtual HRESULT OnUIActivate() = 0;
    // The frame and document windows and the object's place; sites without them say E_NOTIMPL.
    virtual HRESULT GetWindowContext(IUnknown** frame, IUnknown** document, gfx::Rect* position,
                                     gfx::Rect* clip) = 0;
    virtual HRESULT Scroll(gfx::Size extent) = 0;
    virtual HRESULT OnUIDeactivate(bool undoable) = 0;
    virtual HRESULT OnInPlaceDeactivate() = 0;
    virtual HRESULT DiscardUndoState() = 0;
    virtual HRESULT DeactivateAndUndo() = 0;
    virtual HRESULT OnPosRectChange(const gfx::Rect& position) = 0;

protected:
    ~IOleInPlaceSite() = default;
};

class IOleObject : public IUnknown {
public:
    virtual HRESULT SetClientSite(IOleClientSite* site) = 0;
    // The site kept, with a reference for the caller (nullptr when none).
    virtual HRESULT GetClientSite(IOleClientSite** out) = 0;
    // In-place activation creates the object's window as a child of `parent` at `position`.
    virtual HRESULT DoVerb(int32_t verb, IOleClientSite* site, win::Window parent, const gfx::Rect* position) = 0;
    // Ends the object's activity: its window and whatever runs for it; the site is let go.
    virtual HRESULT Close(uint32_t saveOption) = 0;

protected:
    ~IOleObject() = default;
};

class IOleInPlaceObject : public IOleWindow {
public:
    virtual HRESULT InPlaceDeactivate() = 0;
    virtual HRESULT UIDeactivate() = 0;
    // Both rectangles in the parent window's client coordinates.
    virtual HRESULT SetObjectRects(const gfx::Rect* position, const gfx::Rect* clip) = 0;
    virtual HRESULT ReactivateAndUndo() = 0;

protected:
    ~IOleInPlaceObject() = default;
};

}  // namespace vexlo::com
