// The UI library's public interface, driven as a program outside the tree drives it: a
// skin package in memory, a window on the headless display, a scripted click on its
// button heard through the listener, and the errors each call promises.
#include <gtest/gtest.h>
#include <unistd.h>
#include <unzip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/ui/fixtures/skin_fixtures.h"
#include "vexlo/ui/ui.h"

namespace {

namespace fs = std::filesystem;
using vexlo::ui::testing::Bytes;
using vexlo::ui::testing::Utf16File;
using vexlo::ui::testing::ZipBuilder;

// A 200 x 100 window centred in the headless work area (1920 x 1040): its top left
// corner is at (860, 470), so the button's middle is at (920, 535) on the screen.
const char16_t kConfig[] =
    u"<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n"
    u"<redudizu version=\"1.4\"><theme name=\"t\">"
    u"<dsfont><font name=\"body\" height=\"13\" weight=\"400\" fontface=\"DejaVu Sans\"/></dsfont>"
    u"<dsstyle><style name=\"box\">"
    u"<rect fillcolor=\"RGB(240,240,240)\" bordercolor=\"RGB(90,90,90)\" fill=\"true\" border=\"true\" "
    u"bordertype=\"solid\" borderwidth=\"1\" state=\"all\"/>"
    u"<text textcolor=\"RGB(0,0,0)\" font=\"body\" halign=\"center\" valign=\"center\" bsingleline=\"true\" "
    u"state=\"all\"/></style></dsstyle></theme>"
    u"<ducontrol><duwindow name=\"main\" x=\"-1\" y=\"-1\" width=\"200\" height=\"100\" style=\"box\">"
    u"<static name=\"label\" left=\"10\" top=\"10\" width=\"180\" height=\"20\" style=\"box\" text=\"hello\"/>"
    u"<button name=\"quit\" left=\"20\" top=\"50\" width=\"80\" height=\"30\" style=\"box\" text=\"Quit\"/>"
    u"</duwindow></ducontrol></redudizu>";

// Builds a fresh zip in memory with one entry, config.xml, holding kConfig as a UTF-16 file. The
// fixture's Open loads it only when no skin is held yet. The error test uses its bytes both as a
// memory package and as a file written to disk.
Bytes Package() {
    ZipBuilder zip;
    zip.Add("config.xml", Utf16File(kConfig));
    return zip.Finish();
}

// The environment a started library reads, restored afterwards.
class HeadlessEnvironment {
public:
    // Creates a folder under the temporary directory named after the process id, writes the input
    // script into it and points the two variables at the headless display and at that script.
    // Overwrite flag 1 replaces values left by an earlier test. The environment has to exist
    // before vexlo_ui_start, which reads these variables.
    explicit HeadlessEnvironment(const std::string& script) {
        dir_ = fs::temp_directory_path() / ("vexlo-api-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        std::ofstream(dir_ / "input.script") << script;
        ::setenv("VEXLO_DISPLAY", "headless", 1);
        ::setenv("VEXLO_HEADLESS_SCRIPT", (dir_ / "input.script").c_str(), 1);
    }
    // Only the script variable is removed, so VEXLO_DISPLAY stays set to headless for the rest of
    // the process. The error_code overload keeps a failed removal from throwing out of the
    // destructor.
    ~HeadlessEnvironment() {
        ::unsetenv("VEXLO_HEADLESS_SCRIPT");
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Tests put their own files here (missing paths, copied packages, packer output), so the files
    // go away with the environment.
    const fs::path& dir() const { return dir_; }

private:
    fs::path dir_;
};

// Owns the environment, the loaded skin and the windows a test opened. TearDown closes the
// windows, releases the skin and stops the library, and only then drops the environment, because
// vexlo_ui_stop answers BUSY while a window or skin is still held. A test that closes a window or
// releases the skin itself must clear windows_ or null skin_, so nothing is freed twice.
class PublicApiTest : public ::testing::Test {
protected:
    // The environment is built first because the library reads it at start. An ASSERT here only
    // returns from this helper, so the test body carries on after a failed start.
    void Start(const std::string& script = "") {
        env_ = std::make_unique<HeadlessEnvironment>(script);
        ASSERT_EQ(vexlo_ui_start("vexlo-api-test"), VEXLO_UI_OK);
    }
    // The result of vexlo_ui_stop is not checked here. Tests that already stopped the library get
    // a second call here and still pass.
    void TearDown() override {
        for (vexlo_ui_window* w : windows_) vexlo_ui_window_close(w);
        if (skin_) vexlo_ui_skin_release(skin_);
        vexlo_ui_stop();
        env_.reset();
    }
    // Loads the in-memory package on the first call only. A test that already put a skin into
    // skin_, for example from a file, opens its windows from that skin. EXPECT rather than ASSERT
    // lets the helper return a value. A failed open yields nullptr, which is not recorded for
    // closing.
    vexlo_ui_window* Open(const char* name = "main") {
        if (!skin_) {
            const Bytes bytes = Package();
            EXPECT_EQ(vexlo_ui_skin_load_memory(bytes.data(), bytes.size(), &skin_), VEXLO_UI_OK);
        }
        vexlo_ui_window* window = nullptr;
        EXPECT_EQ(vexlo_ui_window_open(skin_, name, &window), VEXLO_UI_OK);
        if (window) windows_.push_back(window);
        return window;
    }

    std::unique_ptr<HeadlessEnvironment> env_;
    vexlo_ui_skin* skin_ = nullptr;
    std::vector<vexlo_ui_window*> windows_;
};

TEST_F(PublicApiTest, ClickOnTheButtonReachesTheListenerWhichMayCloseItsWindowAndQuit) {
    // The coordinates are the button's middle. For x, the window corner 860 plus the button's left
    // 20 plus half its width 40 gives 920. For y, 470 plus its top 50 plus half its height 15
    // gives 535. The move comes before the click in the script.
    Start("after frame 200x100\nat 100 move 920 535\nat 200 click 920 535\n");
    vexlo_ui_window* window = Open();
    ASSERT_NE(window, nullptr);
    struct Heard {
        std::vector<std::string> controls;
        std::vector<int> codes;
    } heard;
    // A lambda without captures converts to the plain function pointer the C interface takes, and
    // the Heard record travels through the context pointer. Every notification is recorded, so the
    // checks below look at the last one.
    auto listener = [](void* context, vexlo_ui_window* w, const vexlo_ui_notification* n) {
        auto* h = static_cast<Heard*>(context);
        h->controls.push_back(n->control);
        h->codes.push_back(n->code);
        if (n->code == VEXLO_UI_NOTIFY_BUTTON_CLICK) {
            // Inside the window's own notification: the handle's memory waits for the loop.
            vexlo_ui_window_close(w);
            // The value given to vexlo_ui_quit comes back as the code written by vexlo_ui_run.
            vexlo_ui_quit(7);
        }
    };
    ASSERT_EQ(vexlo_ui_window_set_listener(window, listener, &heard), VEXLO_UI_OK);
    ASSERT_EQ(vexlo_ui_window_show(window, 1), VEXLO_UI_OK);
    // The listener closes the window, so the window is dropped from windows_ to keep TearDown from
    // closing it a second time.
    windows_.clear();  // the listener closes it

    int code = -1;
    // Returns once the listener has called quit. code starts at -1, so a value that was never
    // written would show.
    ASSERT_EQ(vexlo_ui_run(&code), VEXLO_UI_OK);
    EXPECT_EQ(code, 7);
    ASSERT_FALSE(heard.codes.empty());
    EXPECT_EQ(heard.codes.back(), VEXLO_UI_NOTIFY_BUTTON_CLICK);
    EXPECT_EQ(heard.controls.back(), "quit");
    // The listener closed the window and the skin is released here, so stop has nothing left held
    // and must answer OK. TearDown's later stop is unchecked.
    vexlo_ui_skin_release(skin_);
    skin_ = nullptr;
    EXPECT_EQ(vexlo_ui_stop(), VEXLO_UI_OK);
}

TEST_F(PublicApiTest, ControlTextsGoInAndOutAsUtf8AndReferencesNoticeTheirEnd) {
    Start();
    vexlo_ui_window* window = Open();
    ASSERT_NE(window, nullptr);
    vexlo_ui_control* label = nullptr;
    ASSERT_EQ(vexlo_ui_control_find(window, "label", &label), VEXLO_UI_OK);

    char text[64];
    size_t length = 0;
    // get_text writes a NUL-terminated copy and gives the length in bytes without the terminator,
    // so "hello" gives 5.
    ASSERT_EQ(vexlo_ui_control_get_text(label, text, sizeof text, &length), VEXLO_UI_OK);
    EXPECT_STREQ(text, "hello");
    EXPECT_EQ(length, 5u);

    const char* greeting = "Gr\xC3\xBC\xC3\x9F" "e \xE6\x9B\xB4\xE6\x96\xB0";  // "Grüße 更新": 14 bytes
    ASSERT_EQ(vexlo_ui_control_set_text(label, greeting), VEXLO_UI_OK);
    // A null buffer of size 0 receives nothing and only the length is reported: 14 bytes for the
    // greeting.
    ASSERT_EQ(vexlo_ui_control_get_text(label, nullptr, 0, &length), VEXLO_UI_OK);  // measuring only
    EXPECT_EQ(length, 14u);
    // Cut at a character: 4 bytes of room hold "Gr" and the two bytes of "ü" but not "ß".
    char small[5];
    ASSERT_EQ(vexlo_ui_control_get_text(label, small, sizeof small, &length), VEXLO_UI_OK);
    EXPECT_STREQ(small, "Gr\xC3\xBC");
    char three[4];  // "Gr" and half of "ü" would fit: the half is left out
    // A null length pointer is accepted.
    ASSERT_EQ(vexlo_ui_control_get_text(label, three, sizeof three, nullptr), VEXLO_UI_OK);
    EXPECT_STREQ(three, "Gr");

    // Both calls succeed on the label, and nothing here reads the state back.
    EXPECT_EQ(vexlo_ui_control_set_visible(label, 0), VEXLO_UI_OK);
    EXPECT_EQ(vexlo_ui_control_set_enabled(label, 0), VEXLO_UI_OK);

    // The window goes: the reference stays safe to use and says so.
    vexlo_ui_window_close(window);
    windows_.clear();
    // After the close, reading and writing both answer VEXLO_UI_ERROR_GONE, and the reference
    // still has to be released.
    EXPECT_EQ(vexlo_ui_control_get_text(label, text, sizeof text, nullptr), VEXLO_UI_ERROR_GONE);
    EXPECT_EQ(vexlo_ui_control_set_text(label, "x"), VEXLO_UI_ERROR_GONE);
    vexlo_ui_control_release(label);
}

TEST_F(PublicApiTest, EveryCallAnswersItsDocumentedError) {
    // Before the start.
    vexlo_ui_skin* skin = nullptr;
    const Bytes bytes = Package();
    // Before vexlo_ui_start, even a well-formed package is refused with NOT_STARTED and the out
    // pointer is left null.
    EXPECT_EQ(vexlo_ui_skin_load_memory(bytes.data(), bytes.size(), &skin), VEXLO_UI_ERROR_NOT_STARTED);
    EXPECT_EQ(skin, nullptr);
    // run with a null code pointer and stop both answer NOT_STARTED too.
    EXPECT_EQ(vexlo_ui_run(nullptr), VEXLO_UI_ERROR_NOT_STARTED);
    EXPECT_EQ(vexlo_ui_stop(), VEXLO_UI_ERROR_NOT_STARTED);

    Start();
    // A second start is refused with ALREADY_STARTED, here given a null name.
    EXPECT_EQ(vexlo_ui_start(nullptr), VEXLO_UI_ERROR_ALREADY_STARTED);
    // Nine ASCII bytes that form no zip archive.
    const Bytes notZip = {'n', 'o', 't', ' ', 'a', ' ', 'z', 'i', 'p'};
    // A real archive with no config.xml entry.
    ZipBuilder noConfig;
    noConfig.Add("readme.txt", Bytes{'h', 'i'});
    const Bytes noConfigBytes = noConfig.Finish();
    // A config.xml whose root holds controls but no theme.
    ZipBuilder noTheme;
    noTheme.Add("config.xml", Utf16File(u"<redudizu><ducontrol/></redudizu>"));
    const Bytes noThemeBytes = noTheme.Finish();
    struct LoadCase {
        const char* what;
        const void* bytes;
        size_t length;
        int expected;
    };
    // A null buffer with a non-zero length is an argument error, and a zero length is a bad skin.
    // A length one past VEXLO_UI_MAX_SKIN_BYTES is unreadable on its length alone, since the
    // buffer passed is far shorter than that length.
    const LoadCase loads[] = {
        {"null bytes", nullptr, 10, VEXLO_UI_ERROR_ARGUMENT},
        {"empty", bytes.data(), 0, VEXLO_UI_ERROR_BAD_SKIN},
        {"over the bound", bytes.data(), VEXLO_UI_MAX_SKIN_BYTES + 1, VEXLO_UI_ERROR_UNREADABLE},
        {"not a zip", notZip.data(), notZip.size(), VEXLO_UI_ERROR_BAD_SKIN},
        {"no config.xml", noConfigBytes.data(), noConfigBytes.size(), VEXLO_UI_ERROR_BAD_SKIN},
        {"no theme", noThemeBytes.data(), noThemeBytes.size(), VEXLO_UI_ERROR_BAD_SKIN},
    };
    for (const LoadCase& c : loads) {
        // The out pointer is set to a non-null value before each call. The check after the call
        // then proves a failing load writes nullptr rather than leaving the old value.
        skin = reinterpret_cast<vexlo_ui_skin*>(1);
        EXPECT_EQ(vexlo_ui_skin_load_memory(c.bytes, c.length, &skin), c.expected) << c.what;
        EXPECT_EQ(skin, nullptr) << c.what;
    }
    // A missing file and a folder path both answer UNREADABLE.
    EXPECT_EQ(vexlo_ui_skin_load_file((env_->dir() / "missing.zip").c_str(), &skin), VEXLO_UI_ERROR_UNREADABLE);
    EXPECT_EQ(vexlo_ui_skin_load_file(env_->dir().c_str(), &skin), VEXLO_UI_ERROR_UNREADABLE);  // a folder
    // A file name with a space and a non-ASCII letter. Loading it into skin_ lets Open below use
    // it and lets TearDown release it.
    const fs::path packageFile = env_->dir() / "skin ü.zip";
    std::ofstream(packageFile, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                       static_cast<std::streamsize>(bytes.size()));
    ASSERT_EQ(vexlo_ui_skin_load_file(packageFile.c_str(), &skin_), VEXLO_UI_OK);

    vexlo_ui_window* window = nullptr;
    // Unknown and empty window names answer NOT_FOUND and a null skin answers ARGUMENT; none of
    // these calls writes a window.
    EXPECT_EQ(vexlo_ui_window_open(skin_, "absent", &window), VEXLO_UI_ERROR_NOT_FOUND);
    EXPECT_EQ(vexlo_ui_window_open(skin_, "", &window), VEXLO_UI_ERROR_NOT_FOUND);
    EXPECT_EQ(vexlo_ui_window_open(nullptr, "main", &window), VEXLO_UI_ERROR_ARGUMENT);
    EXPECT_EQ(window, nullptr);
    window = Open();
    ASSERT_NE(window, nullptr);
    vexlo_ui_control* control = nullptr;
    EXPECT_EQ(vexlo_ui_control_find(window, "absent", &control), VEXLO_UI_ERROR_NOT_FOUND);
    // A 5000-character name is simply not found; it is not refused for its length.
    EXPECT_EQ(vexlo_ui_control_find(window, std::string(5000, 'a').c_str(), &control), VEXLO_UI_ERROR_NOT_FOUND);
    EXPECT_EQ(control, nullptr);

    // Another thread is refused, and changes nothing.
    int fromThread = -1;
    // The thread is joined at once, so fromThread is read only after it was written. The later
    // show on the main thread still succeeds.
    std::thread([&] { fromThread = vexlo_ui_window_show(window, 1); }).join();
    EXPECT_EQ(fromThread, VEXLO_UI_ERROR_WRONG_THREAD);

    // The program still holds a window and a skin.
    EXPECT_EQ(vexlo_ui_stop(), VEXLO_UI_ERROR_BUSY);
    // Released in either order: the window keeps its skin.
    vexlo_ui_skin_release(skin_);
    skin_ = nullptr;
    // The window was opened from the skin released just above, yet it still shows. stop stays BUSY
    // because the window is held.
    EXPECT_EQ(vexlo_ui_window_show(window, 1), VEXLO_UI_OK);
    EXPECT_EQ(vexlo_ui_stop(), VEXLO_UI_ERROR_BUSY);
    vexlo_ui_window_close(window);
    windows_.clear();
    // With the last window closed, stop succeeds. Result text and version are asked for after the
    // stop and still answer.
    EXPECT_EQ(vexlo_ui_stop(), VEXLO_UI_OK);
    EXPECT_STREQ(vexlo_ui_result_text(VEXLO_UI_ERROR_BUSY), "windows or skins are still held");
    EXPECT_STREQ(vexlo_ui_version(), VEXLO_UI_VERSION);
}

// The packer's folder form, as the example's build runs it: the description may sit in the
// folder it packs, and goes into the package once, converted.
TEST_F(PublicApiTest, TheExampleSkinPacksFromItsOwnFolderAndOpens) {
    Start();
    // VEXLO_TEST_SOURCE_DIR and VEXLO_SKIN_PACK are macros from the build: the source tree and the
    // packer program.
    const fs::path folder = fs::path(VEXLO_TEST_SOURCE_DIR) / "examples/hello-skin/skin";
    const fs::path package = env_->dir() / "hello skin.zip";
    // Each argument is single-quoted for the shell, which matters for "hello skin.zip" and its
    // space. The description is passed as a file and also lies inside the folder being packed.
    const std::string command = std::string("'") + VEXLO_SKIN_PACK + "' '" + (folder / "config.xml").string() + "' '" +
                                folder.string() + "' '" + package.string() + "'";
    // std::system returns 0 when the packer exits cleanly, and the command is printed on failure.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::vector<std::string> entries;
    unzFile zip = unzOpen(package.c_str());
    ASSERT_NE(zip, nullptr);
    // unzGoToFirstFile and unzGoToNextFile return UNZ_OK while an entry is current. Each entry's
    // name is written NUL-terminated into the 256-byte buffer.
    for (int at = unzGoToFirstFile(zip); at == UNZ_OK; at = unzGoToNextFile(zip)) {
        char name[256];
        unz_file_info info;
        ASSERT_EQ(unzGetCurrentFileInfo(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0), UNZ_OK);
        entries.push_back(name);
    }
    unzClose(zip);
    // Exactly one entry is expected: the description inside the folder is not packed a second time
    // beside the converted one.
    EXPECT_EQ(entries, std::vector<std::string>{"config.xml"});

    // Loaded into skin_, so Open takes this skin instead of the in-memory package and opens the
    // example's window "hello".
    ASSERT_EQ(vexlo_ui_skin_load_file(package.c_str(), &skin_), VEXLO_UI_OK);
    vexlo_ui_window* window = Open("hello");
    ASSERT_NE(window, nullptr);
    for (const char* name : {"greeting", "quit"}) {
        vexlo_ui_control* control = nullptr;
        EXPECT_EQ(vexlo_ui_control_find(window, name, &control), VEXLO_UI_OK) << name;
        // Each reference found is released here. The window and skin go in TearDown.
        vexlo_ui_control_release(control);
    }
}

}  // namespace
