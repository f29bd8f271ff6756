#pragma once
// The script host a loaded skin talks to: it runs the skin's script, makes library
// objects visible to it by name and calls its functions. The engine behind it is
// supplied by whoever builds one (SetScriptHostFactory); without one, skins run without
// a script.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "platform/com/variant.h"

namespace vexlo::ui {

class duObject;

// What one skin's scripts make the library create and keep, in estimated bytes, against
// one limit (ScriptLimits::creationBudget). The share of each object lives in a
// CreationCharge the object holds.
class CreationBudget {
public:
    explicit CreationBudget(size_t limit) : limit_(limit) {}
    // False, taking nothing, when `bytes` more would pass the limit.
    bool Take(size_t bytes);
    void Give(size_t bytes) { inUse_ -= std::min(bytes, inUse_); }
    size_t inUse() const { return inUse_; }
    size_t limit() const { return limit_; }

private:
    size_t limit_;
    size_t inUse_ = 0;
};

// An object's share of a budget, given back when the object goes. The budget may go
// first (a skin changed or released): the share is then simply dropped.
class CreationCharge {
public:
    CreationCharge() = default;
    ~CreationCharge() { Release(); }
    CreationCharge(CreationCharge&& other) noexcept;
    CreationCharge& operator=(CreationCharge&& other) noexcept;
    CreationCharge(const CreationCharge&) = delete;
    CreationCharge& operator=(const CreationCharge&) = delete;

    // Makes the share `bytes` of `budget`, taking only the growth; false, unchanged, when
    // the budget cannot give it. Without a budget (no script host) it always succeeds.
    bool Set(const std::shared_ptr<CreationBudget>& budget, size_t bytes);
    void Release();
    size_t bytes() const { return bytes_; }

private:
    std::weak_ptr<CreationBudget> budget_;
    size_t bytes_ = 0;
};

// What a control a script makes costs a budget besides its texts (a list control's row of
// a few cells measures about 4 KiB).
inline constexpr size_t kControlCharge = 1024;
// What a text costs a budget (its UTF-16 units and the string around them).
inline size_t TextCharge(std::u16string_view text) { return 32 + text.size() * sizeof(char16_t); }

class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    // 1 when the script started.
    virtual int RunScript(std::u16string_view text) = 0;
    virtual int AddScriptItem(duObject* object, std::u16string_view name) = 0;
    // Arguments in automation order (the last element is the first argument).
    virtual int CallScriptFunction(std::u16string_view name, std::span<com::Variant> args) = 0;
    virtual void CloseScript() = 0;
    // The skin's budget for what its scripts make the library create; none: no bound
    // (no script runs).
    virtual std::shared_ptr<CreationBudget> creationBudget() const { return nullptr; }
};

using ScriptHostFactory = std::function<std::unique_ptr<ScriptHost>()>;

// Whether a script call is running on this thread and has run past its time. What the
// library does for a script asks it where the work can grow (a repaint, an insertion into
// a large list) and gives up early, so the call ends when its time is up.
bool ScriptCallOverdue();
// For script hosts: while one lives, ScriptCallOverdue answers `overdue(context)`; an
// inner one hides the outer until it ends.
class ScriptCallWatch {
public:
    ScriptCallWatch(bool (*overdue)(void*), void* context);
    ~ScriptCallWatch();
    ScriptCallWatch(const ScriptCallWatch&) = delete;
    ScriptCallWatch& operator=(const ScriptCallWatch&) = delete;

private:
    friend bool ScriptCallOverdue();
    bool (*overdue_)(void*);
    void* context_;
    ScriptCallWatch* outer_;
};

// Replaces the factory; none restores the host without an engine.
void SetScriptHostFactory(ScriptHostFactory factory);
std::unique_ptr<ScriptHost> CreateScriptHost();

}  // namespace vexlo::ui
