// Fuzz entry point of the skin loader and the skin windows. The input's layout is in
// fuzz_input.h: a whole package, the text of config.xml with or without a skin script, or
// one picture file, and an optional input script. Everything a loaded skin offers is then exercised: style groups
// drawn, regions made, control trees built without a window, and every window attached
// on the headless display, painted and given input (window_tour.h).
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/image/png_codec.h"
#include "tests/ui/fixtures/skin_fixtures.h"
#include "tests/ui/fuzz/fuzz_input.h"
#include "tests/ui/fuzz/window_tour.h"
#include "ui/controls/register_all.h"
#include "ui/controls/text/url_opener.h"
#include "ui/core/library.h"
#include "ui/core/object_model/state.h"
#include "ui/core/resources/region_resource.h"
#include "ui/core/resources/style_group.h"
#include "ui/core/script/duktape_script_host.h"
#include "ui/core/windows/plugin_factory.h"
#include "ui/core/windows/plugin_tree.h"
#include "ui/core/windows/window_manager.h"

namespace {

using namespace vexlo;
using namespace vexlo::ui;
using testing::Bytes;

Bytes SmallPng(int w, int h) {
    gfx::Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.set_pixel(x, y, (x + y) % 3 ? 0xFF336699u : 0u);
    std::string png;
    image::EncodePng(b, png);
    return Bytes(png.begin(), png.end());
}

const char16_t kPictureSkin[] =
    u"<redudizu><theme><dsimage><image name=\"p\" value=\"p.img\"/></dsimage><dsstyle>"
    u"<style name=\"s\"><image picfile=\"p\" paintmode=\"normal\" state=\"all\"/>"
    u"<image picfile=\"p\" paintmode=\"tile\" state=\"all\" selectwidth=\"3\" selectheight=\"2\"/>"
    u"<image picfile=\"p\" paintmode=\"stretch\" state=\"all\"/>"
    u"<image picfile=\"p\" paintmode=\"stretchvert\" top_part=\"2\" bottom_part=\"2\" state=\"all\"/>"
    u"<image picfile=\"p\" paintmode=\"stretchhorz\" left_part=\"2\" right_part=\"9\" state=\"all\"/>"
    u"<image picfile=\"p\" paintmode=\"stretchpartall\" left_part=\"3\" top_part=\"3\" right_part=\"3\" "
    u"bottom_part=\"3\" state=\"all\"/></style></dsstyle>"
    u"<dsrgn><rgn name=\"r\" type=\"style\" style=\"s\"/></dsrgn></theme>"
    u"<ducontrol><duwindow name=\"w\" width=\"60\" height=\"40\" style=\"s\" rgn=\"r\">"
    u"<button name=\"b\" left=\"2\" top=\"2\" width=\"20\" height=\"20\" style=\"s\" icon=\"p\" "
    u"iconwidth=\"16\" iconheight=\"16\" graydisable=\"true\"/></duwindow>"
    u"<duwindow name=\"l\" width=\"50\" height=\"30\" layered=\"true\" style=\"s\"/></ducontrol></redudizu>";

void Exercise(duWindowManager& manager) {
    duResManager* res = manager.GetResManager();
    if (res) {
        gfx::Bitmap canvas(64, 48);
        gfx::DrawContext dc(canvas);
        for (int32_t i = 0; i < res->GetResObjCount(kResStyleGroup) && i < 64; ++i) {
            auto* group = static_cast<duStyleGroup*>(res->GetResObjByIndex(i, kResStyleGroup));
            group->Draw(dc, {2, 2, 60, 40}, kStateAll, u"Wg\u4E2D", 200);
            group->DrawGray(dc, {0, 0, 64, 48}, kStateNormal, u"x", 255);
            gfx::Size size;
            group->MeasureText(kStateAll, u"abc", &size);
        }
        for (int32_t i = 0; i < res->GetResObjCount(kResRegion) && i < 64; ++i) {
            auto* rgn = static_cast<duRgn*>(res->GetResObjByIndex(i, kResRegion));
            rgn->GetRegion(198, 80);
            rgn->GetRegion(5, 300);
        }
    }
    const auto& doc = manager.document();
    if (!doc) return;
    XmlElement root = doc->TopLevel(u"redudizu");
    int windows = 0;
    for (XmlElement control = root.FirstChild(); control && windows < 8; control = control.NextSibling()) {
        for (XmlElement w = control.FirstChild(); w && windows < 8; w = w.NextSibling(), ++windows) {
            ElementRef e = manager.FindWindowElement(w.AttributeOrEmpty(u"name"));
            if (!e) continue;
            ObjectPtr<duPlugin> top = CreatePluginByType(e.element.Name());
            if (!top) continue;
            WindowRecord record;
            BuildPluginTree(top.get(), e, &record);
            for (duPlugin* c = top->GetFirstChild(); c;) {
                duPlugin* next = c->GetNextSibling();
                DestroyPluginTree(c);
                c = next;
            }
        }
    }
}


// A skin script's guards, tighter than a host's so that one input stays cheap: a script
// that loops or allocates without end is stopped soon after it starts.
ScriptHostOptions FuzzScriptOptions() {
    ScriptHostOptions options;
    options.limits.callTimeout = std::chrono::milliseconds(50);
    options.limits.memoryCeiling = size_t{16} << 20;
    options.limits.creationBudget = size_t{4} << 20;
    return options;
}

// Every control family the library has, so that each element name builds its real class,
// and the script host, so that a skin's script reaches every family's members.
bool StartLibrary() {
    RegisterAllControls();
    UseDuktapeScriptHost(FuzzScriptOptions());
    // A skin's link must never start a program from the fuzzer.
    SetUrlOpener([](std::u16string_view) { return true; });
    return InitUILibrary();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = StartLibrary();
    (void)started;
    if (size < 1) return 0;
    const fuzz::FuzzInput input = fuzz::ParseFuzzInput(std::span<const uint8_t>(data, size));
    data = input.bytes.data();
    size = input.bytes.size();
    Bytes package;
    if (input.payload == fuzz::SkinPayload::kPackage) {
        package.assign(data, data + size);
    } else if (input.payload == fuzz::SkinPayload::kDescription ||
               input.payload == fuzz::SkinPayload::kDescriptionWithScript) {
        testing::ZipBuilder zip;
        zip.Add("config.xml", std::span<const uint8_t>(data, size));
        if (input.payload == fuzz::SkinPayload::kDescriptionWithScript) zip.Add("RedudiZU.js", input.script);
        zip.Add("a.png", SmallPng(5, 4), false);
        zip.Add("b.png", SmallPng(21, 15));
        package = zip.Finish();
    } else {
        testing::ZipBuilder zip;
        zip.Add("config.xml", testing::Utf16File(kPictureSkin));
        zip.Add("p.img", std::span<const uint8_t>(data, size));
        package = zip.Finish();
    }
    if (package.empty()) return 0;
    ObjectPtr<duWindowManager> manager = LoadSkinFromMemory(package.data(), static_cast<int64_t>(package.size()));
    if (manager) {
        Exercise(*manager);
        fuzz::TourWindows(*manager, input);
    }
    return 0;
}
