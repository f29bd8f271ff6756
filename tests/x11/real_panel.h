#pragma once
// A desktop panel of the distribution (xfce4-panel) whose only plugin is its notification
// area, which is a StatusNotifier host and brings the StatusNotifier watcher along, on the
// test server and a private session bus. Its settings come from a settings daemon
// (xfconfd) started here with a configuration written for the test: one panel 30 pixels
// high along the bottom edge. Tests that need it are skipped on machines without it.
#include "tests/x11/updater_run.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace vexlo::x11::testing {

class RealPanel {
public:
    static constexpr int kPanelHeight = 30;

    // The panel's path, or "" when the machine lacks the panel or its settings daemon.
    static std::string Program() {
        if (SettingsDaemon().empty()) return {};
        const char* path = std::getenv("PATH");
        std::istringstream folders(path ? path : "/usr/bin");
        for (std::string folder; std::getline(folders, folder, ':');) {
            const std::filesystem::path candidate = std::filesystem::path(folder) / "xfce4-panel";
            if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate.string();
        }
        return {};
    }
    static std::string SettingsDaemon() {
        for (const char* candidate : {"/usr/lib/x86_64-linux-gnu/xfce4/xfconf/xfconfd", "/usr/lib/xfce4/xfconf/xfconfd",
                                      "/usr/libexec/xfconfd"}) {
            if (access(candidate, X_OK) == 0) return candidate;
        }
        return {};
    }

    RealPanel(const std::string& display, const std::string& busAddress, const std::filesystem::path& folder) {
        const std::filesystem::path config = folder / "config";
        std::filesystem::create_directories(config / "xfce4/xfconf/xfce-perchannel-xml");
        std::ofstream(config / "xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml") << kPanelSettings;
        const std::vector<std::string> env = {
            "DISPLAY=" + display, "DBUS_SESSION_BUS_ADDRESS=" + busAddress, "XDG_CONFIG_HOME=" + config.string(),
            "XDG_CACHE_HOME=" + (folder / "cache").string(), "XDG_DATA_HOME=" + (folder / "data").string(),
            // No accessibility bus: nothing of it is under test.
            "NO_AT_BRIDGE=1"};
        const std::vector<std::string> leftOut = {"SESSION_MANAGER", "XDG_RUNTIME_DIR"};
        // The daemon first, so that the panel reads the settings above rather than having
        // the bus start a daemon with the test's own folders.
        settings_ = std::make_unique<UpdaterProcess>(SettingsDaemon(), env, leftOut, folder);
        panel_ = std::make_unique<UpdaterProcess>(Program(), env, leftOut, folder,
                                                  std::vector<std::string>{"--disable-wm-check"});
    }

    UpdaterProcess& process() { return *panel_; }
    UpdaterProcess& settings() { return *settings_; }

private:
    static constexpr const char* kPanelSettings = R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=8;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="30"/>
      <property name="icon-size" type="uint" value="24"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
)";
    std::unique_ptr<UpdaterProcess> settings_;
    std::unique_ptr<UpdaterProcess> panel_;
};

}  // namespace vexlo::x11::testing
