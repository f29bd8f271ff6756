#pragma once
// What the public handle types are behind the interface. A skin's loaded state is shared
// by the program's handle and every window opened from it, so that it lives until the
// last of them lets go; a control reference cannot dangle.
#include <cstdint>
#include <memory>
#include <vector>

#include "ui/api/host_window.h"
#include "ui/core/windows/plugin_registry.h"
#include "ui/core/windows/window_manager.h"
#include "vexlo/ui/notify.h"

namespace vexlo::uiapi {

struct LoadedSkin {
    explicit LoadedSkin(std::vector<uint8_t> packageBytes);
    ~LoadedSkin();
    LoadedSkin(const LoadedSkin&) = delete;
    LoadedSkin& operator=(const LoadedSkin&) = delete;

    std::vector<uint8_t> bytes;  // the manager reads the package from here while it lives
    ui::ObjectPtr<ui::duWindowManager> manager;
};

}  // namespace vexlo::uiapi

struct vexlo_ui_skin {
    std::shared_ptr<vexlo::uiapi::LoadedSkin> loaded;
};

struct vexlo_ui_window {
    // Owned; freed with the window's memory once no notification of it is running.
    vexlo::uiapi::HostWindow* host = nullptr;
    std::shared_ptr<vexlo::uiapi::LoadedSkin> skin;
    vexlo_ui_listener listener = nullptr;
    void* context = nullptr;
};

struct vexlo_ui_control {
    vexlo::ui::PluginRef plugin;
};
