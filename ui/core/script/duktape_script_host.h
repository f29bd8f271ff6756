#pragma once
// The script host on the embedded engine: one engine per skin that carries a script,
// created only when the script starts (a skin without one costs nothing). The engine has
// the standard ECMAScript built-ins, the global function CollectGarbage and the named
// items; nothing else (no file, process or network access).
//
// Guards (script_limits.h): a call that runs past its time or allocates past the engine's
// memory ceiling is stopped and answers 0; the host and its windows go on.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/com/type_info.h"
#include "ui/core/object_model/script_host.h"
#include "ui/core/script/script_limits.h"

namespace vexlo::ui {

inline constexpr uint32_t SCRIPTINFO_IUNKNOWN = 1;
inline constexpr uint32_t SCRIPTINFO_ITYPEINFO = 2;

// What the engine asks its host for: the named items. The site lives inside its host, so
// its count only counts.
class duJScriptSite {
public:
    uint32_t AddRef() { return ++references_; }
    uint32_t Release() { return --references_; }
    com::HRESULT GetLCID(uint32_t*) { return com::E_NOTIMPL; }
    // The item's object (no reference added) when the object is asked for and the name is
    // known and short enough; TYPE_E_ELEMENTNOTFOUND otherwise. Never type information.
    com::HRESULT GetItemInfo(std::u16string_view name, uint32_t what, com::IUnknown** item, com::TypeInfo** typeInfo);

    void AddItem(std::u16string name, com::IUnknown* object) { items_[std::move(name)] = object; }
    void ClearItems() { items_.clear(); }
    size_t itemCount() const { return items_.size(); }

private:
    uint32_t references_ = 0;
    std::map<std::u16string, com::IUnknown*, std::less<>> items_;
};

struct ScriptHostOptions {
    ScriptLimits limits;
    // The clock the call timeout is measured on; the steady clock when none.
    std::function<std::chrono::steady_clock::time_point()> clock;
};

class DuktapeScriptHost final : public ScriptHost {
public:
    explicit DuktapeScriptHost(ScriptHostOptions options = {});
    ~DuktapeScriptHost() override;
    DuktapeScriptHost(const DuktapeScriptHost&) = delete;
    DuktapeScriptHost& operator=(const DuktapeScriptHost&) = delete;

    int RunScript(std::u16string_view text) override;
    int AddScriptItem(duObject* object, std::u16string_view name) override;
    int CallScriptFunction(std::u16string_view name, std::span<com::Variant> args) override;
    // Inside a call the engine is only marked: the script stops and the engine goes when
    // the outermost call has returned.
    void CloseScript() override;
    std::shared_ptr<CreationBudget> creationBudget() const override { return budget_; }

    bool hasEngine() const;
    size_t memoryInUse() const;
    // 1 or 0: what the last call into the engine came to.
    int lastResult() const { return lastResult_; }
    duJScriptSite& site() { return site_; }

private:
    struct Engine;
    void DropEngineWhenIdle();

    ScriptHostOptions options_;
    std::shared_ptr<CreationBudget> budget_;
    std::unique_ptr<Engine> engine_;
    duJScriptSite site_;
    int lastResult_ = 0;
};

std::unique_ptr<ScriptHost> MakeDuktapeScriptHost(ScriptHostOptions options = {});
// Every skin loaded from now on runs its script on the engine.
void UseDuktapeScriptHost(ScriptHostOptions options = {});

}  // namespace vexlo::ui
