#pragma once
// Owns one reference to a GObject (or any type with g_object_ref/unref semantics).
#include <glib-object.h>

#include <utility>

namespace vexlo::desktop_bus {

template <typename T>
class GObjectRef {
public:
    GObjectRef() = default;
    // Takes over a reference the caller owns (a "transfer full" return value).
    static GObjectRef Adopt(T* object) {
        GObjectRef ref;
        ref.object_ = object;
        return ref;
    }
    // Adds a reference of its own (a "transfer none" return value).
    static GObjectRef Share(T* object) {
        GObjectRef ref;
        ref.object_ = object ? static_cast<T*>(g_object_ref(object)) : nullptr;
        return ref;
    }
    GObjectRef(const GObjectRef& other) : GObjectRef(Share(other.object_)) {}
    GObjectRef(GObjectRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    GObjectRef& operator=(GObjectRef other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~GObjectRef() {
        if (object_) g_object_unref(object_);
    }

    T* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    void reset() { GObjectRef().swap(*this); }
    void swap(GObjectRef& other) noexcept { std::swap(object_, other.object_); }

private:
    T* object_ = nullptr;
};

}  // namespace vexlo::desktop_bus
