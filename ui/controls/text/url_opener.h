#pragma once
// Opening an address with the desktop's "open" handler. Only web and mail addresses are
// handed on: a skin is untrusted, and the desktop opener would happily run a local file
// or any other scheme it knows.
#include <functional>
#include <string>
#include <string_view>

namespace vexlo::ui {

// Whether the address may be opened: "http://", "https://" or "mailto:" (scheme in any
// letter case), something after the scheme, and no control characters or spaces.
bool IsOpenableUrl(std::u16string_view url);

// Called with an address that passed IsOpenableUrl; answers whether the opener started.
using UrlOpener = std::function<bool(std::u16string_view url)>;

// Replaces the opener (tests record addresses instead of starting programs); an empty
// function restores the desktop opener.
void SetUrlOpener(UrlOpener opener);

// Where the one line saying why an address did not open goes (a click on a link must not
// end in silence): standard error unless replaced; an empty function restores that. It
// is called on the thread that clicked, or on the one that waited for the opener program.
using UrlOpenReporter = std::function<void(std::string_view line)>;
void SetUrlOpenReporter(UrlOpenReporter reporter);

// Checks the address and hands it to the current opener; false for a refused address or
// an opener that could not start. A refused address that is not empty is reported.
bool OpenUrl(std::u16string_view url);

// The desktop opener: starts `xdg-open <url>` directly (no shell), does not wait for it,
// and reaps it in the background. A missing xdg-open, or one that ends with an error (no
// browser or mail program set up), is reported.
bool OpenUrlWithDesktop(std::u16string_view url);

// Starts `program` (searched on PATH unless it holds a slash) with the address as its
// only argument, never through a shell. With `wait` it waits for the program and answers
// whether it exited with 0; without, it answers whether it started and reaps it in the
// background. A program that cannot start or ends with an error is reported, with
// `missingHint` added when it was not found.
bool SpawnOpener(const std::string& program, std::u16string_view url, bool wait, std::string_view missingHint = {});

}  // namespace vexlo::ui
