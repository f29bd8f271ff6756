/*
 * Gives script hosts their shared pieces: a skin's creation budget and each object's charge
 * against it, a thread-local stack of call watches that ScriptCallOverdue consults, and the
 * factory that CreateScriptHost uses before falling back to a host without an engine.
 */
#include "ui/core/object_model/script_host.h"

#include <utility>

namespace vexlo::ui {
namespace {

// No engine: nothing runs and every call reports failure.
class EnginelessScriptHost final : public ScriptHost {
public:
    int RunScript(std::u16string_view) override { return 0; }
    int AddScriptItem(duObject*, std::u16string_view) override { return 0; }
    int CallScriptFunction(std::u16string_view, std::span<com::Variant>) override { return 0; }
    void CloseScript() override {}
};

ScriptCallWatch*& InnermostWatch() {
    static thread_local ScriptCallWatch* innermost = nullptr;
    return innermost;
}

ScriptHostFactory& Factory() {
    static ScriptHostFactory factory;
    return factory;
}

}  // namespace

bool CreationBudget::Take(size_t bytes) {
    // Testing bytes > limit_ first keeps limit_ - bytes from wrapping. Example: limit 4096, inUse
    // 3500, Take(1000) fails since 3500 > 3096.
    if (bytes > limit_ || inUse_ > limit_ - bytes) return false;
    inUse_ += bytes;
    return true;
}

CreationCharge::CreationCharge(CreationCharge&& other) noexcept
    : budget_(std::move(other.budget_)), bytes_(std::exchange(other.bytes_, 0)) {}

CreationCharge& CreationCharge::operator=(CreationCharge&& other) noexcept {
    if (this != &other) {
        Release();
        budget_ = std::move(other.budget_);
        bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
}

// Example with the same budget: a share of 2000 set to 3000 takes 1000, and set to 500 gives 1500
// back. With another budget nothing is kept: all bytes are taken from the new one first, and only
// then is the old share released, so a failure leaves the charge as it was.
bool CreationCharge::Set(const std::shared_ptr<CreationBudget>& budget, size_t bytes) {
    if (!budget) {
        Release();
        return true;
    }
    const std::shared_ptr<CreationBudget> held = budget_.lock();
    const size_t kept = held == budget ? bytes_ : 0;
    if (bytes > kept && !budget->Take(bytes - kept)) return false;
    if (bytes < kept) budget->Give(kept - bytes);
    if (held != budget) Release();
    budget_ = budget;
    bytes_ = bytes;
    return true;
}

void CreationCharge::Release() {
    if (const std::shared_ptr<CreationBudget> budget = budget_.lock()) budget->Give(bytes_);
    budget_.reset();
    bytes_ = 0;
}

ScriptCallWatch::ScriptCallWatch(bool (*overdue)(void*), void* context)
    : overdue_(overdue), context_(context), outer_(InnermostWatch()) {
    InnermostWatch() = this;
}

// Restores the hidden watch, so watches must end in reverse order of creation, as scoped objects
// do.
ScriptCallWatch::~ScriptCallWatch() { InnermostWatch() = outer_; }

bool ScriptCallOverdue() {
    const ScriptCallWatch* watch = InnermostWatch();
    return watch && watch->overdue_ && watch->overdue_(watch->context_);
}

void SetScriptHostFactory(ScriptHostFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<ScriptHost> CreateScriptHost() {
    if (Factory()) {
        if (auto host = Factory()()) return host;
    }
    return std::make_unique<EnginelessScriptHost>();
}

}  // namespace vexlo::ui
