#pragma once
// Skins in the X11 tests: the UI library started with every control family, and a skin
// package made of one configuration, loaded from memory.
#include <string_view>

#include "tests/ui/fixtures/skin_fixtures.h"
#include "ui/controls/register_all.h"
#include "ui/core/library.h"
#include "ui/core/windows/window_manager.h"

namespace vexlo::x11::testing {

// `package` keeps the bytes the manager reads from; the library stays started until the
// caller ends it (ui::UninitUILibrary, after the manager is gone).
inline ui::ObjectPtr<ui::duWindowManager> StartLibraryWithSkin(std::u16string_view config,
                                                               ui::testing::Bytes& package) {
    ui::InitUILibrary();
    ui::RegisterAllControls();
    ui::testing::ZipBuilder zip;
    zip.Add("config.xml", ui::testing::Utf16File(config));
    package = zip.Finish();
    return ui::LoadSkinFromMemory(package.data(), static_cast<int64_t>(package.size()));
}

}  // namespace vexlo::x11::testing
