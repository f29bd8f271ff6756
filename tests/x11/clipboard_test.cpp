// The clipboard as the CLIPBOARD selection, both ways, with another program played by a
// thread of the test on a connection of its own.
#include "tests/x11/x11_fixture.h"

#include <X11/Xatom.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <future>
#include <thread>

#include "platform/base/text.h"
#include "platform/x11/line_ends.h"

namespace vexlo::x11::testing {
namespace {

using namespace vexlo::win;

// Another program that owns the clipboard and answers for UTF8_STRING, in parts (INCR)
// when asked to.
class ClipboardOwner {
public:
    ClipboardOwner(const std::string& display, std::string text, bool inParts)
        : text_(std::move(text)), inParts_(inParts) {
        if (pipe(stop_) != 0) return;
        std::promise<void> owned;
        auto ready = owned.get_future();
        thread_ = std::thread([this, display, owned = std::move(owned)]() mutable { Run(display, owned); });
        ready.wait();
    }
    ~ClipboardOwner() {
        (void)!write(stop_[1], "x", 1);
        if (thread_.joinable()) thread_.join();
        close(stop_[0]);
        close(stop_[1]);
    }
    int requests() const { return requests_.load(); }

private:
    void Run(const std::string& name, std::promise<void>& owned) {
        DisplayHandle handle = OpenDisplay(name);
        Display* d = handle.get();
        const ::Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
        const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
        const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
        const Atom incr = XInternAtom(d, "INCR", False);
        XSetSelectionOwner(d, clipboard, w, CurrentTime);
        XSync(d, False);
        owned.set_value();
        // An INCR transfer in progress: the requestor, its property and how far it got.
        ::Window requestor = 0;
        Atom property = None;
        size_t sent = 0;
        for (;;) {
            while (XPending(d)) {
                XEvent e;
                XNextEvent(d, &e);
                if (e.type == SelectionRequest) {
                    ++requests_;
                    const XSelectionRequestEvent& r = e.xselectionrequest;
                    XEvent reply{};
                    reply.xselection.type = SelectionNotify;
                    reply.xselection.requestor = r.requestor;
                    reply.xselection.selection = r.selection;
                    reply.xselection.target = r.target;
                    reply.xselection.time = r.time;
                    reply.xselection.property = None;
                    if (r.target == utf8) {
                        if (inParts_) {
                            const long size = static_cast<long>(text_.size());
                            XSelectInput(d, r.requestor, PropertyChangeMask);
                            XChangeProperty(d, r.requestor, r.property, incr, 32, PropModeReplace,
                                            reinterpret_cast<const unsigned char*>(&size), 1);
                            requestor = r.requestor;
                            property = r.property;
                            sent = 0;
                        } else {
                            XChangeProperty(d, r.requestor, r.property, utf8, 8, PropModeReplace,
                                            reinterpret_cast<const unsigned char*>(text_.data()),
                                            static_cast<int>(text_.size()));
                        }
                        reply.xselection.property = r.property;
                    }
                    XSendEvent(d, r.requestor, False, NoEventMask, &reply);
                } else if (e.type == PropertyNotify && e.xproperty.window == requestor &&
                           e.xproperty.atom == property && e.xproperty.state == PropertyDelete) {
                    // The last part was taken: the next one, or the empty end.
                    const size_t part = std::min<size_t>(65536, text_.size() - std::min(sent, text_.size()));
                    XChangeProperty(d, requestor, property, utf8, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(text_.data() + sent), static_cast<int>(part));
                    if (part == 0) requestor = 0;
                    sent += part;
                }
            }
            XFlush(d);
            pollfd fds[2] = {{ConnectionNumber(d), POLLIN, 0}, {stop_[0], POLLIN, 0}};
            poll(fds, 2, -1);
            if (fds[1].revents) break;
        }
        XDestroyWindow(d, w);
        XSync(d, False);
    }

    std::string text_;
    bool inParts_;
    int stop_[2] = {-1, -1};
    std::atomic<int> requests_{0};
    std::thread thread_;
};

class ClipboardTest : public X11Test {
protected:
    void SetUp() override {
        X11Test::SetUp();
        if (IsSkipped()) return;
        StartSystem();
    }
    // What another program gets when it asks for the clipboard as `target`; the backend
    // answers from the loop, which runs meanwhile.
    std::optional<std::string> Request(const char* target, Atom* type = nullptr) {
        const ::Window w = XCreateSimpleWindow(probe(), probeRoot(), 0, 0, 1, 1, 0, 0, 0);
        const Atom property = Intern("PROBE_CLIP");
        XConvertSelection(probe(), Intern("CLIPBOARD"), Intern(target), property, w, CurrentTime);
        XSync(probe(), False);
        XEvent e{};
        const bool answered = PumpUntil([&] { return XCheckTypedWindowEvent(probe(), w, SelectionNotify, &e) == True; });
        std::optional<std::string> out;
        if (answered && e.xselection.property != None) {
            Atom actual = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            XGetWindowProperty(probe(), w, property, 0, 1 << 20, True, AnyPropertyType, &actual, &format, &count,
                               &after, &data);
            if (type) *type = actual;
            if (format == 8) out = std::string(reinterpret_cast<char*>(data), count);
            if (format == 32) out = std::string(reinterpret_cast<char*>(data), count * sizeof(long));
            if (data) XFree(data);
        }
        XDestroyWindow(probe(), w);
        return out;
    }
};

TEST_F(ClipboardTest, TextCopiedHereIsPastedElsewhere) {
    ASSERT_TRUE(SetClipboardText(u"Grüße, 你好"));
    Atom type = None;
    EXPECT_EQ(Request("UTF8_STRING", &type), "Grüße, 你好");
    EXPECT_EQ(type, Intern("UTF8_STRING"));
    // Programs that only know Latin-1 get what it can hold.
    EXPECT_EQ(Request("STRING", &type), "Gr\xFC\xDF" "e, ??");
    EXPECT_EQ(type, XA_STRING);
    const auto targets = Request("TARGETS", &type);
    ASSERT_TRUE(targets);
    EXPECT_EQ(type, XA_ATOM);
    const auto* atoms = reinterpret_cast<const long*>(targets->data());
    const std::vector<long> offered(atoms, atoms + targets->size() / sizeof(long));
    EXPECT_NE(std::find(offered.begin(), offered.end(), static_cast<long>(Intern("UTF8_STRING"))), offered.end());
    // A kind of data the clipboard does not hold is refused.
    EXPECT_FALSE(Request("image/png"));
    // The program reads its own text back without asking the server.
    EXPECT_EQ(GetClipboardText(), u"Grüße, 你好");
}

TEST_F(ClipboardTest, TextCopiedElsewhereIsPastedHere) {
    EXPECT_FALSE(GetClipboardText());
    EXPECT_FALSE(IsClipboardTextAvailable());
    ASSERT_TRUE(SetClipboardText(u"ours"));
    {
        ClipboardOwner other(displayName(), "Привет", false);
        // The backend learns that it lost the clipboard, then asks the new owner.
        EXPECT_TRUE(PumpUntil([&] { return GetClipboardText() == u"Привет"; }));
    }
    const std::string large(300000, 'q');
    ClipboardOwner incremental(displayName(), large + "!", true);
    const auto text = GetClipboardText();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->size(), large.size() + 1);
    EXPECT_EQ(text->back(), u'!');
}

// The xclip program as another X client: it runs with the test server's display, gets
// `input` on its standard input and leaves its standard output. It runs on a thread of its
// own while the test's loop keeps answering the server.
class XclipRun {
public:
    XclipRun(const std::string& display, std::vector<std::string> args, std::string input = {}) {
        result_ = std::async(std::launch::async, [display, args = std::move(args), input = std::move(input), this] {
            return Run(display, args, input);
        });
    }
    ~XclipRun() {
        if (const pid_t p = pid_.load(); p > 0) kill(p, SIGTERM);
        if (result_.valid()) result_.wait();
    }
    bool Done() { return result_.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
    std::string Output() { return result_.get(); }
    static bool Available() { return access("/usr/bin/xclip", X_OK) == 0; }

private:
    std::string Run(const std::string& display, const std::vector<std::string>& args, const std::string& input) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return {};
        const pid_t child = fork();
        if (child == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            setenv("DISPLAY", display.c_str(), 1);
            std::vector<char*> argv{const_cast<char*>("xclip")};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv("/usr/bin/xclip", argv.data());
            _exit(127);
        }
        pid_.store(child);
        close(in[0]);
        close(out[1]);
        (void)!write(in[1], input.data(), input.size());
        close(in[1]);
        std::string output;
        char buffer[65536];
        for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<size_t>(n));
        close(out[0]);
        int status = 0;
        waitpid(child, &status, 0);
        pid_.store(0);
        return output;
    }
    std::atomic<pid_t> pid_{0};
    std::future<std::string> result_;
};

// 30,000 characters, mostly Chinese with a character beyond the basic plane, so that the
// UTF-8 form (about 85,000 bytes) is longer than one part of a transfer.
std::u16string LongText() {
    std::u16string text;
    const std::u16string piece = u"你好世界，这是一段很长的中文文本。\U0001F600 ";
    while (text.size() + piece.size() <= 29999) text += piece;
    while (text.size() < 29999) text += u'x';
    return text + u'!';
}

TEST_F(ClipboardTest, ALongTextIsServedInPartsToAnotherProgram) {
    const std::u16string text = LongText();
    ASSERT_EQ(text.size(), 30000u);
    const std::string utf8 = platform::WideToUtf8(text);
    ASSERT_TRUE(SetClipboardText(text));

    // Read by hand first: the answer is INCR with the size, then parts until an empty one.
    const ::Window w = XCreateSimpleWindow(probe(), probeRoot(), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(probe(), w, PropertyChangeMask);
    const Atom property = Intern("PROBE_CLIP");
    XConvertSelection(probe(), Intern("CLIPBOARD"), Intern("UTF8_STRING"), property, w, CurrentTime);
    XSync(probe(), False);
    XEvent e{};
    ASSERT_TRUE(PumpUntil([&] { return XCheckTypedWindowEvent(probe(), w, SelectionNotify, &e) == True; }));
    ASSERT_EQ(e.xselection.property, property);
    auto take = [&](Atom* type) {
        Atom actual = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(probe(), w, property, 0, 1 << 20, True, AnyPropertyType, &actual, &format, &count, &after,
                           &data);  // deleting asks for the next part
        XSync(probe(), False);
        std::string bytes = format == 8 ? std::string(reinterpret_cast<char*>(data), count) : std::string();
        if (format == 32 && count == 1) bytes = std::to_string(reinterpret_cast<long*>(data)[0]);
        if (data) XFree(data);
        *type = actual;
        return bytes;
    };
    // The notice of the INCR value itself is not a part.
    XSync(probe(), False);
    while (XCheckTypedWindowEvent(probe(), w, PropertyNotify, &e)) {
    }
    Atom type = None;
    EXPECT_EQ(take(&type), std::to_string(utf8.size()));
    ASSERT_EQ(type, Intern("INCR"));
    std::string whole;
    int parts = 0;
    for (;;) {
        auto newValue = [&] {
            while (XCheckTypedWindowEvent(probe(), w, PropertyNotify, &e)) {
                if (e.xproperty.atom == property && e.xproperty.state == PropertyNewValue) return true;
            }
            return false;
        };
        ASSERT_TRUE(PumpUntil(newValue));
        const std::string part = take(&type);
        EXPECT_EQ(type, Intern("UTF8_STRING"));
        if (part.empty()) break;
        whole += part;
        ++parts;
    }
    EXPECT_TRUE(whole == utf8) << whole.size() << " of " << utf8.size() << " bytes";
    EXPECT_GE(parts, 2);
    XDestroyWindow(probe(), w);
    XSync(probe(), False);

    // And another program, which knows the incremental transfer by itself.
    if (!XclipRun::Available()) GTEST_SKIP() << "xclip is not installed";
    XclipRun xclip(displayName(), {"-selection", "clipboard", "-o", "-target", "UTF8_STRING"});
    ASSERT_TRUE(PumpUntil([&] { return xclip.Done(); }, 10000));
    const std::string got = xclip.Output();
    EXPECT_TRUE(got == utf8) << got.size() << " of " << utf8.size() << " bytes";
}

TEST_F(ClipboardTest, ALongTextCopiedInAnotherProgramIsPastedWhole) {
    if (!XclipRun::Available()) GTEST_SKIP() << "xclip is not installed";
    const std::u16string text = LongText();
    // xclip owns the clipboard until it has answered one request (ours).
    XclipRun xclip(displayName(), {"-selection", "clipboard", "-i", "-loops", "1", "-quiet"},
                   platform::WideToUtf8(text));
    ASSERT_TRUE(PumpUntil([&] { return XGetSelectionOwner(probe(), Intern("CLIPBOARD")) != None; }, 10000));
    const auto pasted = GetClipboardText();
    ASSERT_TRUE(pasted);
    EXPECT_TRUE(*pasted == text) << pasted->size() << " of " << text.size() << " characters";
}

TEST_F(ClipboardTest, TheSelectedTextIsPrimaryForOtherProgramsAndBack) {
    if (!XclipRun::Available()) GTEST_SKIP() << "xclip is not installed";
    SetPrimarySelectionText(u"selected 文字");
    SetPrimarySelectionText(u"selected 文字 more");  // a selection growing: still ours, the text follows
    {
        XclipRun out(displayName(), {"-selection", "primary", "-o"});
        ASSERT_TRUE(PumpUntil([&] { return out.Done(); }, 10000));
        EXPECT_EQ(out.Output(), "selected 文字 more");
    }
    // The clipboard is another selection: copying leaves PRIMARY as it is.
    ASSERT_TRUE(SetClipboardText(u"copied"));
    EXPECT_EQ(GetPrimarySelectionText(), u"selected 文字 more");

    // Another program selecting something takes PRIMARY; the middle button's paste gets it.
    const ::Window ours = XGetSelectionOwner(probe(), XA_PRIMARY);
    ASSERT_NE(ours, static_cast<::Window>(None));
    XclipRun in(displayName(), {"-selection", "primary", "-i", "-loops", "1", "-quiet"}, "from elsewhere");
    ASSERT_TRUE(PumpUntil([&] {
        const ::Window owner = XGetSelectionOwner(probe(), XA_PRIMARY);
        return owner != None && owner != ours;
    }, 10000));
    EXPECT_TRUE(PumpUntil([&] { return GetPrimarySelectionText() == u"from elsewhere"; }, 5000));
}

TEST(SelectionLineEnds, OtherClientsGetLfAndGiveBackCrLf) {
    struct Case {
        const char* ours;    // as the window system holds it
        const char* theirs;  // as X clients see it
        const char* back;    // their text as the window system gets it
    };
    const Case cases[] = {
        {"one\r\ntwo\r\n", "one\ntwo\n", "one\r\ntwo\r\n"},
        {"\r\n\r\n", "\n\n", "\r\n\r\n"},
        {"no break", "no break", "no break"},
        {"lone\ncr\r", "lone\ncr\r", "lone\r\ncr\r"},  // only pairs change on the way out
        {"\r\r\n", "\r\n", "\r\n"},
        {"Gr\xC3\xBC\xC3\x9F" "e\r\n\xE4\xBD\xA0", "Gr\xC3\xBC\xC3\x9F" "e\n\xE4\xBD\xA0",
         "Gr\xC3\xBC\xC3\x9F" "e\r\n\xE4\xBD\xA0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ours);
        EXPECT_EQ(LineEndsForX(c.ours), c.theirs);
        EXPECT_EQ(LineEndsFromX(c.theirs), c.back);
    }
}

// Copying lines (a multi-line edit's text) gives other programs LF line ends; their lines
// come back with CR LF, on the clipboard and on PRIMARY alike.
TEST_F(ClipboardTest, LinesGoToOtherProgramsWithLfAndComeBackWithCrLf) {
    if (!XclipRun::Available()) GTEST_SKIP() << "xclip is not installed";
    struct Selection {
        const char* name;  // as xclip names it
        const char* atom;
        std::function<void(const std::u16string&)> set;
        std::function<std::optional<std::u16string>()> get;
    };
    const Selection selections[] = {
        {"clipboard", "CLIPBOARD", [](const std::u16string& t) { ASSERT_TRUE(SetClipboardText(t)); },
         [] { return GetClipboardText(); }},
        {"primary", "PRIMARY", [](const std::u16string& t) { SetPrimarySelectionText(t); },
         [] { return GetPrimarySelectionText(); }},
    };
    for (const Selection& selection : selections) {
        SCOPED_TRACE(selection.name);
        selection.set(u"first line\r\n第二行\r\n\r\nlast");
        {
            XclipRun out(displayName(), {"-selection", selection.name, "-o"});
            ASSERT_TRUE(PumpUntil([&] { return out.Done(); }, 10000));
            EXPECT_EQ(out.Output(), "first line\n第二行\n\nlast");
        }
        {
            XclipRun latin1(displayName(), {"-selection", selection.name, "-o", "-target", "STRING"});
            ASSERT_TRUE(PumpUntil([&] { return latin1.Done(); }, 10000));
            EXPECT_EQ(latin1.Output(), "first line\n???\n\nlast");
        }
        // The program reads its own text back as it gave it.
        EXPECT_EQ(selection.get(), u"first line\r\n第二行\r\n\r\nlast");

        const ::Window ours = XGetSelectionOwner(probe(), Intern(selection.atom));
        XclipRun in(displayName(), {"-selection", selection.name, "-i", "-loops", "1", "-quiet"},
                    "from\nelsewhere\r\nmixed\n");
        ASSERT_TRUE(PumpUntil([&] {
            const ::Window owner = XGetSelectionOwner(probe(), Intern(selection.atom));
            return owner != None && owner != ours;
        }, 10000));
        EXPECT_EQ(selection.get(), u"from\r\nelsewhere\r\nmixed\r\n");
    }
}

}  // namespace
}  // namespace vexlo::x11::testing
