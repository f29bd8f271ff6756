#pragma once
// The skin author's checking pass: everything in a package that makes the library load
// less than the author wrote, each with the config.xml line and column where there is
// one: attributes the element's class never reads, values that do not read as their kind,
// names of resources, controls and windows that name nothing, and (as notes) styles and
// images nothing uses. What a class reads, and how, comes from the library's own readers
// (ui/core/package/attribute_reads.h), not from a list kept here. It reads the description again the way the loader does (through the XML bounds,
// so a hostile description costs it no more than the loader) and takes the places from
// the bounded pass, which keeps them; only an XML error in a description within the
// bounds is placed by TinyXML's own tracking.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vexlo::skinview {

struct SkinProblem {
    int line = 0;    // 1-based; 0 when the problem has no place in config.xml
    int column = 0;  // 1-based, in characters as written
    std::string text;
    // Worth knowing but no fault (a style declared and never used): printed with "note:",
    // and no reason for --check to fail.
    bool note = false;
};

struct SkinCheck {
    // The bytes are no skin package at all (not a ZIP archive, or one without
    // config.xml): nothing else was checked.
    bool unopenable = false;
    // The description could not be read as a whole (XML error, no root): the loader
    // will attach no window, so a viewer keeps what it shows.
    bool descriptionUnusable = false;
    std::vector<SkinProblem> problems;  // in the order of config.xml
    std::vector<std::u16string> windows;  // every duwindow name, in document order, once
    std::vector<std::string> windowSizes;  // "WIDTHxHEIGHT" of each of `windows`, as written
    // The windows that are a menu's pop-up (their first control is a `menu`), with that
    // menu's name: shown only when the menu opens, never on their own.
    std::vector<std::pair<std::u16string, std::u16string>> menuWindows;
    // Windows a combo box names as its drop-down: pieces of another window, not shown alone.
    std::vector<std::u16string> dropDownWindows;
};

// `wanted`: window names the caller means to show; each that does not exist is a problem.
SkinCheck CheckSkin(std::span<const uint8_t> package, const std::vector<std::u16string>& wanted);

// "config.xml:12:5: text", or "config.xml: text" without a place; a note's text starts
// with "note: ".
std::string FormatProblem(const SkinProblem& problem);

// Whether any of the problems is a fault rather than a note.
bool HasFaults(const std::vector<SkinProblem>& problems);

}  // namespace vexlo::skinview
