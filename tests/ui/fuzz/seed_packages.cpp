/*
 * Builds the fuzz target's seed corpus. Small pictures are generated in PNG, GIF, JPEG, BMP and
 * cursor form. Skin descriptions are assembled from a theme of fonts, cursors, images, styles and
 * regions, plus windows for styles, layouts, texts, buttons, every factory element and 32-bit
 * geometry limits. A generated skin script calls every script member of each control's class. Each
 * skin is packed as a package, a bare description or a description with script, and encoded by
 * MakeFuzzInput. The element order of FactoryElementNames ties the control names c0, c1 and so on
 * in the windows to the event functions of the script.
 */
#include "tests/ui/fuzz/seed_packages.h"

#include <algorithm>
#include <set>
#include <span>
#include <string_view>

#include "platform/base/text.h"
#include "platform/gfx/bitmap.h"
#include "platform/image/png_codec.h"
#include "tests/image/gif_builder.h"
#include "tests/image/sample_files.h"
#include "tests/ui/fixtures/skin_fixtures.h"
#include "tests/ui/fuzz/fuzz_input.h"
#include "ui/controls/register_all.h"
#include "ui/core/library.h"
#include "ui/core/object_model/type_registry.h"
#include "ui/core/windows/plugin_factory.h"

namespace vexlo::ui::fuzz {
namespace {

using testing::Bytes;

// Copies the characters of the string byte for byte.
Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A picture whose corners are transparent (so regions built from it have a shape) and
// whose pixels differ, 21 by 15 like the updater's frame.
gfx::Bitmap FramePicture(int w, int h) {
    // Corner blocks of 2 by 2 are fully transparent. Elsewhere, pixels where (x + y) % 4 == 0 have
    // alpha 0x80 and the darker colour. For example, (2, 2) is half transparent while (3, 2) is
    // opaque 0x336699.
    gfx::Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool corner = (x < 2 || x >= w - 2) && (y < 2 || y >= h - 2);
            const uint32_t a = corner ? 0 : (x + y) % 4 ? 0xFF : 0x80;
            const uint32_t c = a == 0xFF ? 0x336699u : 0x204060u;
            b.set_pixel(x, y, corner ? 0u : (a << 24) | c);
        }
    return b;
}

Bytes Png(int w, int h) {
    std::string out;
    // The PNG codec writes its output into a string, which is then copied to bytes.
    image::EncodePng(FramePicture(w, h), out);
    return ToBytes(out);
}

// A three-frame 21 by 15 animation with delays of 10, 5 and 0 hundredths. The second frame is
// disposed to the background, and the third has index 0 transparent with its first pixel set to
// that index.
Bytes Gif() {
    using image::testing::GifFrameInput;
    std::vector<GifFrameInput> frames = {image::testing::Solid(0, 0, 21, 15, 1), image::testing::Solid(2, 2, 10, 8, 2),
                                         image::testing::Solid(5, 3, 12, 10, 3)};
    frames[0].delayHundredths = 10;
    frames[1].delayHundredths = 5;
    frames[1].disposal = DISPOSE_BACKGROUND;
    frames[2].delayHundredths = 0;
    frames[2].transparentIndex = 0;
    frames[2].indices[0] = 0;
    return ToBytes(image::testing::BuildGif(21, 15, frames));
}

Bytes Jpeg() { return ToBytes(image::testing::EncodeJpeg(21, 15, 3)); }

// 32 bits with alpha, top-down.
Bytes Bmp() {
    std::string pixels;
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 21; ++x) {
            const char a = (x < 2 && y < 2) ? 0 : static_cast<char>(0xFF);
            pixels += {static_cast<char>(x * 12), static_cast<char>(y * 16), static_cast<char>(0x80), a};
        }
    return ToBytes(image::testing::BmpWriter::Make(21, -15, 32, 0, "", pixels));
}

// A .cur file with one 2 by 2 image of 32 bits and its AND mask, hotspot (1, 0).
Bytes Cursor() {
    // Written in the .cur layout. The header is reserved 0, type 2, one image. The entry is 2 by 2
    // with hotspot (1, 0), 64 bytes of data (40 header + 16 pixels + 8 mask) at offset 22 (6 +
    // 16).
    Bytes f;
    auto u16 = [&](uint16_t v) { f.push_back(static_cast<uint8_t>(v)), f.push_back(static_cast<uint8_t>(v >> 8)); };
    auto u32 = [&](uint32_t v) { u16(static_cast<uint16_t>(v)), u16(static_cast<uint16_t>(v >> 16)); };
    u16(0), u16(2), u16(1);
    f.insert(f.end(), {2, 2, 0, 0});
    u16(1), u16(0);
    u32(40 + 16 + 8), u32(22);
    // The bitmap header gives height 4, twice the image height, because colour and mask rows are
    // stacked. Planes are 1, bits are 32, and every other field is zero.
    u32(40), u32(2), u32(4), u16(1), u16(32), u32(0), u32(0), u32(0), u32(0), u32(0), u32(0);
    for (uint32_t bgra : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu}) u32(bgra);
    // Two mask rows of four bytes each; only the first row has a bit set.
    u32(0x80), u32(0);
    return f;
}

// Each value list is looped over to emit one style, rect, line or region per value.
const char* const kPaintModes[] = {"normal", "tile", "stretch", "stretchvert", "stretchhorz", "stretchpartall"};
const char* const kStates[] = {"normal", "over", "press", "focus", "disable", "checkedall", "all", "normalall"};
const char* const kLineTypes[] = {"solid", "dash", "dot", "dashdot", "dashnotdot", "odd"};

// Resources: fonts, cursors, images (the main picture in the given file), style groups of
// every kind and paint mode, and regions of every type.
std::string Theme(const std::string& pictureFile) {
    std::string t;
    t += "<dsfont><font name=\"f\" height=\"13\" weight=\"700\" fontface=\"&#x5FAE;&#x8F6F;&#x96C5;&#x9ED1;\"/>"
         "<font name=\"small\" height=\"9\" italic=\"true\" underline=\"TRUE\" strikeout=\"true\"/>"
         "<font name=\"plain\"/><font name=\"f\" height=\"40\"/></dsfont>";
    t += "<dscursor><cursor name=\"hand\" value=\"hand.cur\"/><cursor name=\"lost\" value=\"none.cur\"/></dscursor>";
    t += "<dsimage><image name=\"pic\" value=\"" + pictureFile +
         "\"/><image name=\"anim\" value=\"anim.gif\"/>"
         "<image name=\"ico\" value=\"ico.png\"/><image name=\"lost\" value=\"absent.png\"/></dsimage>";
    t += "<dsstyle>";
    // One style per paint mode, each drawn in every state, with a region built from each.
    for (const char* mode : kPaintModes) {
        // Every state draws the whole picture with 6-pixel slices. The over state adds an 11 by 11
        // part, cut from (2, 1), placed at left -12.
        t += std::string("<style name=\"") + mode + "\"><image picfile=\"pic\" paintmode=\"" + mode +
             "\" state=\"all\" left_part=\"6\" top_part=\"6\" right_part=\"6\" bottom_part=\"6\"/>"
             "<image picfile=\"pic\" paintmode=\"" + mode +
             "\" state=\"over\" selectleft=\"2\" selecttop=\"1\" selectwidth=\"11\" selectheight=\"11\" "
             "left=\"-12\" width=\"11\" height=\"11\"/></style>";
    }
    t += "<style name=\"frame\"><image picfile=\"pic\" paintmode=\"stretchpartall\" left_part=\"6\" top_part=\"6\" "
         "right_part=\"6\" bottom_part=\"6\" state=\"all\"/>"
         "<text font=\"f\" textcolor=\"RGB(255,255,255)\" left=\"29\" top=\"8\" state=\"all\"/>"
         "<image picfile=\"ico\" paintmode=\"normal\" left=\"8\" top=\"8\" width=\"16\" height=\"16\" state=\"all\"/>"
         "</style>";
    t += "<style name=\"btn\">";
    for (const char* state : kStates) {
        // One filled, bordered rect for each state name in kStates.
        t += std::string("<rect state=\"") + state + "\" fill=\"true\" fillcolor=\"RGB(60,120,240)\" border=\"true\" "
             "bordercolor=\"RGB(0,0,0)\" borderwidth=\"1\"/>";
    }
    // The IMAGE element and its paint mode are written with capitals, unlike the other elements.
    t += "<text state=\"all\" font=\"f\" halign=\"center\" valign=\"center\" textcolor=\"RGB(0,0,0)\"/>"
         "<text state=\"over\" font=\"small\" halign=\"Right\" valign=\"bottom\" bsingleline=\"false\"/>"
         "<IMAGE picfile=\"anim\" paintmode=\"Stretch\" state=\"press\"/></style>";
    t += "<style name=\"shapes\">";
    for (const char* type : kLineTypes) {
        // Each line type gets a 2-pixel bordered rect inset by 2, and a 3-pixel line from (0, 0)
        // to (-1, -1).
        t += std::string("<rect state=\"all\" bborder=\"true\" bordertype=\"") + type +
             "\" borderwidth=\"2\" bfill=\"false\" fill=\"true\" fillcolor=\"RGB(1,2,3)\" left=\"2\" top=\"2\" right=\"-2\" "
             "bottom=\"-2\"/><line state=\"all\" linetype=\"" + type +
             "\" linewidth=\"3\" color=\"RGB(200,0,0)\" startpoint=\"(0,0)\" endpoint=\"(-1,-1)\"/>";
    }
    // An element the style reader may not know closes the shapes style.
    t += "<line state=\"normal\" startpoint=\"(5,-5)\" endpoint=\"(-5,5)\"/><unknown state=\"all\"/></style>";
    // The second text refers to font "missing", which the theme does not define.
    t += "<style name=\"texts\"><text state=\"all\" font=\"plain\" bsingleline=\"false\" halign=\"center\" "
         "valign=\"center\" textcolor=\"RGB(20,20,20)\"/><text state=\"normal\" font=\"missing\" left=\"10\" "
         "right=\"-10\" halign=\"right\"/></style>";
    t += "</dsstyle><dsrgn>";
    for (const char* mode : kPaintModes) {
        // Region r_<mode> is built from the style of the same name; StyleWindows gives one to each
        // shaped_ window.
        t += std::string("<rgn name=\"r_") + mode + "\" type=\"style\" style=\"" + mode + "\"/>";
    }
    t += "<rgn name=\"round\" type=\"roundrect\" roundx=\"15\" roundy=\"15\"/>"
         "<rgn name=\"half\" type=\"halfroundrect\" roundx=\"8\" roundy=\"8\"/>"
         "<rgn name=\"round\" type=\"roundrect\" roundx=\"3\" roundy=\"3\"/><rgn name=\"odd\" type=\"oval\"/></dsrgn>";
    return t;
}

std::string Window(const std::string& name, const std::string& attributes, const std::string& controls) {
    // The name and attributes are pasted in unescaped, so callers pass ready-quoted attribute
    // text.
    return "<duwindow name=\"" + name + "\" " + attributes + ">" + controls + "</duwindow>";
}

Bytes Description(const std::string& theme, const std::string& windows) {
    // The declaration says utf-16, and the text is converted to UTF-16 before being written as a
    // file.
    const std::string text = "<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n<redudizu version=\"1.4\">"
                             "<theme name=\"seed\">" + theme + "</theme><ducontrol>" + windows +
                             "</ducontrol></redudizu>\r\n";
    return testing::Utf16File(platform::Utf8ToWide(text));
}

Bytes Package(const std::string& pictureFile, const Bytes& picture, const std::string& windows) {
    // The config, the main picture under the caller's name, the animation, a 16 by 16 icon and the
    // cursor. Theme refers to these by name.
    testing::ZipBuilder zip;
    zip.Add("config.xml", Description(Theme(pictureFile), windows));
    zip.Add(pictureFile, picture);
    zip.Add("anim.gif", Gif(), false);
    zip.Add("ico.png", Png(16, 16));
    zip.Add("HAND.CUR", Cursor());
    return zip.Finish();
}

// Every attribute a family reads as a position, a size or a distance in pixels, besides
// the common left, top, right, bottom, width and height.
const char* const kGeometryAttributes[] = {
    "iconx", "icony", "iconwidth", "iconheight", "fixleft", "fixright", "leftborder", "topborder", "rightborder",
    "bottomborder", "headerheight", "itemheight", "indentwidth", "indentheight", "indenticonspace", "icontextspace",
    "borderwidth", "itemiconx", "itemicony", "itemiconwidth", "itemiconheight", "sortx", "sorty", "sortwidth",
    "sortheight", "sepwidth", "checkboxx", "checkboxy", "checkboxwidth", "checkboxheight", "indentx", "indentspace",
    "checkboxspace", "expandspace", "startx", "starty", "xspace", "yspace", "itemwidth", "linespace", "arrowright",
    "itemfixwidth", "firstminpixel", "secondminpixel", "thumbwidth", "thumbheight", "arrowwidth", "arrowheight",
    "arrowbuttonspace", "buttonwidth", "buttonheight", "buttonspace", "windowheight", "spinleft", "spinwidth",
    "spintop", "spinbottom", "status_iconx", "status_icony", "status_iconwidth", "status_iconheight", "maxpos", "pos",
    "page", "step", "minthumbsize", "captionheight", "minwidth", "minheight", "maxwidth", "maxheight", "x", "y",
    "bordersize"};

// For value "7" this gives ' iconx="7" icony="7" …', each with a leading space, so it can be
// appended after other attributes.
std::string GeometryAttributes(const std::string& value) {
    std::string a;
    for (const char* name : kGeometryAttributes) a += std::string(" ") + name + "=\"" + value + "\"";
    return a;
}

// Every element name of the factory table, each a control of its own, some holding others;
// `extra` goes on every control (and may replace the place each one has).
std::string EveryControlWindow(const std::string& name = "controls", const std::string& extra = "",
                               bool placed = true) {
    // Inside the loop, `name` is the element name, which shadows the window name parameter. The
    // call to Window after the loop uses the parameter.
    std::string controls;
    int i = 0;
    for (const std::u16string& name : FactoryElementNames()) {
        const std::string element = platform::WideToUtf8(name);
        // Six columns 52 pixels apart and rows 26 apart from (4, 30). Control 7 lands at (56, 56),
        // and the last row of the 42 names at y = 186.
        const int x = 4 + (i % 6) * 52, y = 30 + (i / 6) * 26;
        const std::string place = placed ? " left=\"" + std::to_string(x) + "\" top=\"" + std::to_string(y) +
                                               "\" width=\"48\" height=\"22\""
                                         : "";
        // Each control is named c<i> and holds a static inner<i> anchored on both axes.
        // EveryMemberScript finds these by the same index.
        controls += "<" + element + " name=\"c" + std::to_string(i) + "\"" + place + extra + " style=\"btn\" text=\"" + element +
                    "\" cursor=\"hand\" tooltip=\"tip " + element + "\"><static name=\"inner" + std::to_string(i) +
                    "\" left=\"2\" top=\"2\" right=\"2\" bottom=\"2\" horzanchor=\"2\" vertanchor=\"2\" style=\"texts\" "
                    "text=\"x\"/></" + element + ">";
        ++i;
    }
    // Element names outside the table, and one written in capitals.
    controls += "<nosuchcontrol name=\"gone\"><button name=\"never\"/></nosuchcontrol><BUTTON name=\"caps\" left=\"center\" "
                "top=\"center\" width=\"30\" height=\"10\" zorder=\"-1\" style=\"btn\"/>";
    return Window(name, "width=\"320\" height=\"240\" style=\"frame\" text=\"every control\" captionheight=\"24\"",
                  controls);
}

// Geometry at the limits of 32 bits: every control of every family with each of its
// pixel attributes at `value`, once in its ordinary place (so the tour reaches it) and once
// with its place at the limit too.
std::string GeometryWindows(const std::string& value) {
    // The first window keeps the grid places so the tour reaches each control. The second replaces
    // them with the limit value, and the third is an empty window with the limit as its own size.
    return EveryControlWindow("limits_inside", GeometryAttributes(value)) +
           EveryControlWindow("limits_outside",
                              GeometryAttributes(value) + " left=\"" + value + "\" top=\"" + value + "\" right=\"" +
                                  value + "\" bottom=\"" + value + "\" width=\"" + value + "\" height=\"" + value + "\"",
                              false) +
           Window("limits_window", GeometryAttributes(value) + " width=\"" + value + "\" height=\"" + value + "\"", "");
}

// The script members of every class, as the type registry holds them once every family
// has registered.
std::vector<com::FuncDesc> MembersOf(std::u16string_view typeName) {
    // The static initialiser registers every family and starts the library once, on the first
    // call. The result is not checked.
    static const bool started = [] {
        RegisterAllControls();
        return InitUILibrary();
    }();
    (void)started;
    com::Ref<com::TypeInfo> info = GetTypeInfoByName(typeName);
    // An unknown type name gives an empty member list.
    return info ? info->funcs() : std::vector<com::FuncDesc>{};
}

std::u16string TypeNameOf(const std::u16string& element) {
    // A control is created just to read its type name. Elements the factory does not make fall
    // back to "duPlugin".
    ObjectPtr<duPlugin> p = CreatePluginByType(element);
    return p ? std::u16string(p->GetTypeName()) : u"duPlugin";
}

// A class's members for the script below: "Name:types,..." with one letter a parameter
// (s text, b boolean, d floating point, o object, i any other, an integer).
std::string MemberTable(const std::vector<com::FuncDesc>& members, size_t& mostParameters) {
    std::string table;
    for (const com::FuncDesc& f : members) {
        if (!table.empty()) table += ",";
        table += platform::WideToUtf8(f.name) + ":";
        for (com::VarType t : f.params) {
            switch (t) {
                case com::VT_BSTR: table += "s"; break;
                case com::VT_BOOL: table += "b"; break;
                case com::VT_R4:
                case com::VT_R8: table += "d"; break;
                case com::VT_DISPATCH: table += "o"; break;
                default: table += "i"; break;
            }
        }
        mostParameters = std::max(mostParameters, f.params.size());
    }
    return table;
}

// The skin script of the "controls" window: each control's MouseIn calls every member of
// its class once with ordinary arguments, its MouseLDown once with arguments at the
// limits of their types (the largest integer, then the smallest; a long text; no object);
// the first control's MouseIn also reaches the window manager and the resource manager.
// So a tour of the window reaches the script interface of every family.
std::string EveryMemberScript() {
    size_t most = 0;
    std::string tables;
    std::string events;
    std::set<std::u16string> declared;
    // The set makes sure each class's table is declared once as a script variable named after the
    // type. Each call also raises `most`, which the dispatcher below needs, so every table must be
    // built first.
    auto table = [&](const std::u16string& type) {
        if (declared.insert(type).second) {
            tables += "var " + platform::WideToUtf8(type) + " = \"" + MemberTable(MembersOf(type), most) + "\";\n";
        }
        return platform::WideToUtf8(type);
    };
    const std::string manager = table(u"duWindowManager");
    const std::string resources = table(u"duResManager");
    int i = 0;
    // The index i follows FactoryElementNames, as in EveryControlWindow, so controls_c<i> matches
    // control c<i> of the "controls" window.
    for (const std::u16string& element : FactoryElementNames()) {
        const std::string n = std::to_string(i++);
        const std::string type = table(TypeNameOf(element));
        const std::string panel = "c.GetChild(\"inner" + n + "\")";
        events += "function controls_c" + n + "_MouseIn(c) {\n";
        if (n == "0") {
            events += "  run(winManager, " + manager + ", false, null, \"manager\");\n"
                      "  run(resManager, " + resources + ", false, null, \"resources\");\n";
        }
        events += "  run(c, " + type + ", false, " + panel + ", \"in" + n + "\");\n}\n";
        events += "function controls_c" + n + "_MouseLDown(c) { run(c, " + type + ", true, null, \"down" + n + "\"); }\n";
    }
    // One case per argument count from 0 to the largest seen. With most = 2 it gives o[n](),
    // o[n](a[0]) and o[n](a[0], a[1]).
    std::string call = "function call(o, n, a) {\n  switch (a.length) {\n";
    for (size_t k = 0; k <= most; ++k) {
        call += "  case " + std::to_string(k) + ": return o[n](";
        for (size_t j = 0; j < k; ++j) call += (j ? ", a[" : "a[") + std::to_string(j) + "]";
        call += ");\n";
    }
    call += "  }\n}\n";
    // L is 299 letters, since joining 300 empty elements gives 299 separators. At the limits,
    // integers alternate by parameter index: even indices get 2147483647, odd ones -2147483648.
    // `seen` runs each key once per script, and the try block keeps one failing member from
    // stopping the rest.
    return "// Every member of every control's class, called from the control's own events.\n" + tables +
           "var L = new Array(300).join(\"W\");\nvar seen = {};\n"
           "function arg(k, limits, i, panel) {\n"
           "  if (k == \"s\") return limits ? L : \"a\";\n"
           "  if (k == \"b\") return !limits;\n"
           "  if (k == \"d\") return limits ? (i % 2 ? -1e308 : 1e308) : 0.5;\n"
           "  if (k == \"o\") return limits ? null : panel;\n"
           "  return limits ? (i % 2 ? -2147483648 : 2147483647) : 1;\n}\n" +
           call +
           "function run(o, members, limits, panel, key) {\n"
           "  if (seen[key]) return;\n  seen[key] = true;\n"
           "  var list = members.split(\",\");\n"
           "  for (var m = 0; m < list.length; ++m) {\n"
           "    var p = list[m].split(\":\");\n    var a = [];\n"
           "    for (var i = 0; i < p[1].length; ++i) a.push(arg(p[1].charAt(i), limits, i, panel));\n"
           "    try { call(o, p[0], a); } catch (e) {}\n  }\n}\n" +
           events;
}

// Every paint mode and style kind drawn in a window, with the region of each mode.
std::string StyleWindows() {
    std::string controls;
    int i = 0;
    for (const char* mode : kPaintModes) {
        // Control i sits at x = 4 + 40i, with width 6 + 7i and height 40 - 5i. For mode 5 that is
        // x = 204, width 41, height 15.
        controls += std::string("<static name=\"m") + std::to_string(i) + "\" left=\"" + std::to_string(4 + i * 40) +
                    "\" top=\"4\" width=\"" + std::to_string(6 + i * 7) + "\" height=\"" + std::to_string(40 - i * 5) +
                    "\" style=\"" + mode + "\"/>";
        ++i;
    }
    controls += "<button name=\"shapes\" left=\"4\" top=\"60\" width=\"100\" height=\"40\" style=\"shapes\"/>"
                "<static name=\"texts\" left=\"110\" top=\"60\" width=\"60\" height=\"40\" style=\"texts\" "
                "text=\"wrapped text &#x4E2D;&#x6587; in a narrow box\"/>"
                "<button name=\"dim\" left=\"180\" top=\"60\" width=\"40\" height=\"20\" style=\"btn\" alpha=\"90\" "
                "text=\"dim\"/>";
    std::string windows = Window("styles", "width=\"250\" height=\"110\" style=\"frame\" text=\"styles\"", controls);
    i = 0;
    for (const char* mode : kPaintModes) {
        // Each shaped window grows by 9 by 3 pixels per mode and is cut by that mode's region.
        windows += Window(std::string("shaped_") + mode,
                          std::string("width=\"") + std::to_string(30 + i * 9) + "\" height=\"" +
                              std::to_string(20 + i * 3) + "\" rgn=\"r_" + mode + "\" style=\"" + mode + "\"",
                          "");
        ++i;
    }
    // A layered window at (-1, -1) with a border, a caption and size limits. Its close button sits
    // at a negative left.
    windows += Window("layered", "width=\"198\" height=\"80\" layered=\"true\" style=\"frame\" text=\"layered\" x=\"-1\" "
                      "y=\"-1\" bordersize=\"4\" captionheight=\"30\" minwidth=\"50\" minheight=\"30\" maxwidth=\"400\" "
                      "maxheight=\"300\"",
                      "<button name=\"close\" left=\"-20\" top=\"4\" width=\"11\" height=\"11\" style=\"btn\"/>");
    windows += Window("rounded", "width=\"60\" height=\"40\" rgn=\"half\" style=\"btn\"", "");
    return windows;
}

std::string LayoutWindow() {
    std::string controls;
    // Types 0 through 8, one per row 26 pixels apart. Each layout holds a visible static, a hidden
    // one, an autosized button and a 50 by 50 anchored static taller than the 24-pixel layout.
    // Only type 3 gets alwayshot.
    for (int type = 0; type <= 8; ++type) {
        const int y = 4 + type * 26;
        controls += "<layout name=\"l" + std::to_string(type) + "\" type=\"" + std::to_string(type) +
                    "\" left=\"4\" top=\"" + std::to_string(y) +
                    "\" width=\"150\" height=\"24\" startx=\"3\" starty=\"2\" xspace=\"4\" yspace=\"1\" "
                    "style=\"btn\"" + (type == 3 ? " alwayshot=\"true\"" : "") + ">"
                    "<static name=\"a" + std::to_string(type) + "\" width=\"40\" height=\"10\" style=\"btn\"/>"
                    "<static name=\"h" + std::to_string(type) + "\" width=\"30\" height=\"8\" visible=\"false\" "
                    "style=\"btn\"/>"
                    "<button name=\"b" + std::to_string(type) + "\" width=\"60\" height=\"12\" style=\"btn\" "
                    "autosize=\"true\" fixleft=\"3\" fixright=\"3\" text=\"grows\"/>"
                    "<static name=\"p" + std::to_string(type) + "\" width=\"50\" height=\"50\" horzanchor=\"1\" "
                    "vertanchor=\"1\" style=\"btn\"/></layout>";
    }
    // "grid" has three children under maxcount 5, while "full" has two children under maxcount 1.
    controls += "<gridlayout name=\"grid\" left=\"160\" top=\"4\" width=\"120\" height=\"120\" grid=\"true\" "
                "maxcount=\"5\" itemwidth=\"30\" itemheight=\"20\" startx=\"2\" starty=\"3\" xspace=\"5\" yspace=\"4\">"
                "<static name=\"g1\" style=\"btn\"/><static name=\"g2\" style=\"btn\"/><static name=\"g3\" "
                "style=\"btn\"/></gridlayout>"
                "<gridlayout name=\"full\" left=\"160\" top=\"130\" width=\"60\" height=\"40\" grid=\"true\" "
                "maxcount=\"1\"><static name=\"f1\"/><static name=\"f2\"/></gridlayout>";
    return Window("layouts", "width=\"300\" height=\"240\" style=\"frame\"", controls);
}

std::string TextWindow() {
    // The markup is entity-escaped, so after XML parsing the attribute holds the markup text
    // itself, including an empty text and an unknown element.
    const std::string markup =
        "&lt;text ParagraphSpace=&quot;3&quot; Font=&quot;f&quot; Color=&quot;RGB(10,20,30)&quot;&gt;plain run "
        "&lt;br/&gt;&lt;text Font=&quot;small&quot; Color=&quot;RGB(0,0,255)&quot; "
        "href=&quot;https://example.org/a&quot;&gt;a link that is long enough to wrap&lt;/text&gt;&lt;BR/&gt;"
        "&lt;text&gt;&lt;/text&gt;&lt;other/&gt;WWWWWWWWWWWWWWWWWWWW&lt;/text&gt;";
    // "cut" holds text far longer than its 30 pixels, and "always" asks for its tooltip
    // explicitly. "narrow" is 3 pixels wide, and "broken" holds an unclosed element. The two links
    // use different URL schemes.
    std::string controls =
        "<static name=\"fits\" left=\"4\" top=\"4\" width=\"120\" height=\"16\" style=\"btn\" text=\"fits\"/>"
        "<static name=\"cut\" left=\"4\" top=\"22\" width=\"30\" height=\"16\" style=\"btn\" text=\"far too long to fit\"/>"
        "<static name=\"always\" left=\"40\" top=\"22\" width=\"30\" height=\"16\" style=\"btn\" showtooltip=\"true\" "
        "text=\"tip\"/>"
        "<staticex name=\"wrapped\" left=\"4\" top=\"40\" width=\"60\" height=\"60\" style=\"btn\" font=\"f\" "
        "linespace=\"2\" textcolor=\"RGB(1,1,1)\" text=\"a&#xA;b and a longer line that wraps WWWWWWWWWWWW\"/>"
        "<staticex name=\"narrow\" left=\"70\" top=\"40\" width=\"3\" height=\"60\" text=\"WWW\"/>"
        "<xmlstatic name=\"markup\" left=\"4\" top=\"104\" width=\"90\" height=\"60\" style=\"btn\" cursor=\"hand\" "
        "text=\"" + markup + "\"/>"
        "<xmlstatic name=\"broken\" left=\"100\" top=\"104\" width=\"40\" height=\"20\" text=\"&lt;text&gt;unclosed\"/>"
        "<link name=\"web\" left=\"150\" top=\"4\" width=\"60\" height=\"16\" style=\"btn\" url=\"https://example.org\" "
        "text=\"link\"/>"
        "<link name=\"file\" left=\"150\" top=\"24\" width=\"60\" height=\"16\" style=\"btn\" url=\"file:///etc/passwd\" "
        "text=\"refused\"/>";
    return Window("texts", "width=\"220\" height=\"170\" style=\"frame\"", controls);
}

std::string ButtonWindow() {
    // Two buttons share the name c1, and the last button has no name. Radio group 1 has two
    // members and group 2 one. Tab t3 names another tab button as its page.
    std::string controls =
        "<button name=\"fade\" left=\"4\" top=\"4\" width=\"60\" height=\"20\" style=\"btn\" fade=\"true\" "
        "fadeinspeed=\"0\" fadeoutspeed=\"70\" text=\"fade\" icon=\"ico\" iconx=\"-1\" icony=\"-1\" iconwidth=\"16\" "
        "iconheight=\"16\" status_icon=\"anim\" status_iconx=\"-1\" status_icony=\"-1\" status_iconwidth=\"8\" "
        "status_iconheight=\"8\" tooltip=\"a tip\"/>"
        "<button name=\"grey\" left=\"70\" top=\"4\" width=\"60\" height=\"20\" style=\"btn\" graydisable=\"true\" "
        "icon=\"pic\" iconwidth=\"10\" iconheight=\"10\" text=\"grey\"/>"
        "<button name=\"auto\" left=\"136\" top=\"4\" height=\"20\" style=\"btn\" autosize=\"true\" fixleft=\"10\" "
        "fixright=\"10\" text=\"autosized\"/>"
        "<checkbox name=\"check\" left=\"4\" top=\"30\" width=\"60\" height=\"20\" style=\"btn\" checked=\"true\" "
        "fade=\"true\" text=\"check\"/>"
        "<checkbox name=\"uncheck\" left=\"70\" top=\"30\" width=\"60\" height=\"20\" style=\"btn\" icon=\"ico\"/>"
        "<radio name=\"r1\" left=\"4\" top=\"56\" width=\"40\" height=\"20\" style=\"btn\" groupid=\"1\" checked=\"true\"/>"
        "<radio name=\"r2\" left=\"50\" top=\"56\" width=\"40\" height=\"20\" style=\"btn\" groupid=\"1\"/>"
        "<radio name=\"r3\" left=\"96\" top=\"56\" width=\"40\" height=\"20\" style=\"btn\" groupid=\"2\" checked=\"true\"/>"
        "<tabbutton name=\"t1\" left=\"4\" top=\"82\" width=\"50\" height=\"20\" style=\"btn\" tabpage=\"page1\" "
        "selected=\"true\" fade=\"true\"/>"
        "<tabbutton name=\"t2\" left=\"60\" top=\"82\" width=\"50\" height=\"20\" style=\"btn\" tabpage=\"page2\" "
        "autosize=\"true\" text=\"second tab\"/>"
        "<tabbutton name=\"t3\" left=\"116\" top=\"82\" width=\"50\" height=\"20\" style=\"btn\" tabpage=\"t1\"/>"
        "<layout name=\"page1\" left=\"4\" top=\"106\" width=\"200\" height=\"30\" style=\"btn\"><button name=\"inpage\" "
        "width=\"30\" height=\"10\" style=\"btn\"/></layout>"
        "<layout name=\"page2\" left=\"4\" top=\"106\" width=\"200\" height=\"30\" style=\"frame\"/>"
        "<button name=\"c1\" left=\"200\" top=\"4\" width=\"20\" height=\"20\" style=\"btn\" disable=\"true\"/>"
        "<button name=\"c1\" left=\"200\" top=\"30\" width=\"20\" height=\"20\" style=\"btn\"/>"
        "<button left=\"200\" top=\"56\" width=\"20\" height=\"20\" style=\"btn\"/>";
    // The window is layered, so its buttons are drawn through the library's own frame.
    return Window("buttons", "width=\"240\" height=\"140\" style=\"frame\" layered=\"true\"", controls);
}

// Per the layout, a and b are fractions of the window size for pointer actions, or a key,
// character or time for the others. The press at (100, 60) and release at (200, 200) make a drag
// across the window.
std::vector<InputAction> ClickAround() {
    return {{ActionKind::kMove, 30, 20},     {ActionKind::kAdvance, 40, 0},   {ActionKind::kClick, 30, 20},
            {ActionKind::kPress, 100, 60},   {ActionKind::kMove, 200, 200},   {ActionKind::kRelease, 200, 200},
            {ActionKind::kDoubleClick, 60, 100}, {ActionKind::kRightClick, 120, 120}, {ActionKind::kWheel, 80, 10},
            {ActionKind::kKey, 1, 0},        {ActionKind::kType, 65, 0},      {ActionKind::kToggleVisible, 30, 20},
            {ActionKind::kResize, 60, 40},   {ActionKind::kAdvance, 255, 0},  {ActionKind::kMove, 0, 0},
            {ActionKind::kClick, 250, 250}};
}

void AddSeed(std::vector<SeedInput>& seeds, std::string name, SkinPayload payload, const Bytes& bytes,
             std::span<const InputAction> actions = {}, std::span<const uint8_t> script = {}) {
    // Empty actions give an unscripted input, which the target runs on its default tour.
    seeds.push_back({std::move(name), MakeFuzzInput(payload, actions, bytes, script)});
}

}  // namespace

const std::vector<std::u16string>& FactoryElementNames() {
    // A function-local static built once. The order sets the c<i> index used by both the
    // every-control window and its script, and 42 names fill seven rows of six.
    static const std::vector<std::u16string> names = {
        u"duwindow",   u"button",      u"layout",          u"tabbutton", u"checkbox",  u"radio",       u"static",
        u"edit",       u"scrollbar",   u"scrollview",      u"reportview", u"listbox",  u"combobox",    u"listboxex",
        u"impanelnode", u"scrollcontainer", u"spin",       u"hwndobj",   u"gifctrl",   u"ledtimer",    u"menubar",
        u"outlookbar", u"progress",    u"slider",          u"splitter",  u"treectrl",  u"link",        u"xmlstatic",
        u"staticex",   u"menuitem",    u"page",            u"headerctrl", u"listctrl", u"treelistctrl", u"treelistitem",
        u"flash",      u"animation",   u"gridlayout",      u"pie",       u"menu",      u"mledit",      u"remotectrl"};
    return names;
}

std::vector<SeedInput> BuildSeedInputs() {
    std::vector<SeedInput> seeds;
    const std::vector<InputAction> clicks = ClickAround();
    // Each file name is stored in the package and also named by Theme as the main picture "pic".
    const struct {
        const char* format;
        const char* file;
        Bytes bytes;
    } pictures[] = {
        {"png", "pic.png", Png(21, 15)}, {"gif", "pic.gif", Gif()}, {"jpeg", "pic.jpg", Jpeg()}, {"bmp", "pic.bmp", Bmp()}};
    // Each format gives a styles package and a bare picture seed, eight seeds in all.
    for (const auto& p : pictures) {
        AddSeed(seeds, std::string("seed-styles-") + p.format, SkinPayload::kPackage,
                Package(p.file, p.bytes, StyleWindows()));
        AddSeed(seeds, std::string("seed-picture-") + p.format, SkinPayload::kPicture, p.bytes);
    }
    AddSeed(seeds, "seed-picture-cursor", SkinPayload::kPicture, Cursor());
    // The PNG is encoded once and reused by the packages below.
    const Bytes png = Png(21, 15);
    AddSeed(seeds, "seed-every-control", SkinPayload::kPackage, Package("pic.png", png, EveryControlWindow()));
    AddSeed(seeds, "seed-layouts", SkinPayload::kPackage, Package("pic.png", png, LayoutWindow()));
    AddSeed(seeds, "seed-texts", SkinPayload::kPackage, Package("pic.png", png, TextWindow()));
    AddSeed(seeds, "seed-buttons", SkinPayload::kPackage, Package("pic.png", png, ButtonWindow()));
    // The scripted variants repeat the same packages with the ClickAround actions instead of the
    // default tour.
    AddSeed(seeds, "seed-buttons-scripted", SkinPayload::kPackage, Package("pic.png", png, ButtonWindow()), clicks);
    AddSeed(seeds, "seed-layouts-scripted", SkinPayload::kPackage, Package("pic.png", png, LayoutWindow()), clicks);
    AddSeed(seeds, "seed-texts-scripted", SkinPayload::kPackage, Package("pic.png", png, TextWindow()), clicks);
    // The description alone, packed by the target with its own pictures "a.png" and "b.png".
    AddSeed(seeds, "seed-description", SkinPayload::kDescription,
            Description(Theme("a.png"), ButtonWindow() + TextWindow() + LayoutWindow()));
    // Every pixel attribute of every family at the limits of 32 bits.
    AddSeed(seeds, "seed-geometry-largest", SkinPayload::kDescription,
            Description(Theme("a.png"), GeometryWindows("2147483647")));
    AddSeed(seeds, "seed-geometry-smallest", SkinPayload::kDescription,
            Description(Theme("a.png"), GeometryWindows("-2147483648")));
    // Every control with a script that calls every member of its class from its events,
    // on the default tour and on the clicks.
    const std::string script = EveryMemberScript();
    // The script's bytes go in as written, UTF-8.
    const Bytes scriptBytes(script.begin(), script.end());
    const Bytes controls = Description(Theme("a.png"), EveryControlWindow());
    // The same description with and without clicks, making 21 seeds in all. Any change to a
    // builder here changes the bytes that make_seeds --check compares.
    AddSeed(seeds, "seed-scripts", SkinPayload::kDescriptionWithScript, controls, {}, scriptBytes);
    AddSeed(seeds, "seed-scripts-scripted", SkinPayload::kDescriptionWithScript, controls, clicks, scriptBytes);
    return seeds;
}

}  // namespace vexlo::ui::fuzz
