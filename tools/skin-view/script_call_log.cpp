/*
 * Wraps a script engine so that each function call made into a running script is written to a line
 * sink as "script NAME RESULT". Every call is still passed on to the wrapped engine. running_ ties
 * the logging to a successful RunScript, and CloseScript clears it.
 */
#include "tools/skin-view/script_call_log.h"

#include <string>

#include "platform/base/text.h"

namespace vexlo::skinview {
namespace {

class LoggingScriptHost final : public ui::ScriptHost {
public:
    LoggingScriptHost(std::unique_ptr<ui::ScriptHost> engine, LineSink out)
        : engine_(std::move(engine)), out_(std::move(out)) {}

    int RunScript(std::u16string_view text) override {
        // Only an engine result of exactly 1 counts as running; any other result is returned as 0.
        running_ = engine_->RunScript(text) == 1;
        return running_ ? 1 : 0;
    }
    int AddScriptItem(ui::duObject* object, std::u16string_view name) override {
        return engine_->AddScriptItem(object, name);
    }
    int CallScriptFunction(std::u16string_view name, std::span<com::Variant> args) override {
        const int result = engine_->CallScriptFunction(name, args);
        // Calls made before RunScript succeeds, or after CloseScript, are passed on without a
        // line, and so are calls when the sink is empty.
        if (running_ && out_) out_("script " + platform::WideToUtf8(name) + " " + std::to_string(result));
        return result;
    }
    void CloseScript() override {
        running_ = false;
        engine_->CloseScript();
    }

private:
    std::unique_ptr<ui::ScriptHost> engine_;
    LineSink out_;
    bool running_ = false;
};

}  // namespace

std::unique_ptr<ui::ScriptHost> MakeLoggingScriptHost(std::unique_ptr<ui::ScriptHost> engine, LineSink out) {
    return std::make_unique<LoggingScriptHost>(std::move(engine), std::move(out));
}

}  // namespace vexlo::skinview
