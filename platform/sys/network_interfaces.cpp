/*
 * Reads each entry of a sysfs-style net class folder into a NetworkInterface.
 * ListNetworkInterfaces walks the folder and calls ReadInterface for each entry. ReadInterface
 * reads a few attribute files through ReadAttribute and turns their text into fields with the
 * number and address parsers. An attribute that cannot be read or parsed leaves its field at the
 * default; the interface is still listed.
 */
#include "platform/sys/network_interfaces.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/sys/unique_fd.h"

namespace vexlo::platform {
namespace {

constexpr unsigned long kLoopbackFlag = 0x8;  // IFF_LOOPBACK
constexpr char kPermanentAddress[] = "0";      // NET_ADDR_PERM

// One attribute's text without its line end; nullopt when it cannot be read or is longer
// than the bound. sysfs files claim a size they do not have, so the file is read, not measured.
std::optional<std::string> ReadAttribute(const std::string& path) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.Valid()) return std::nullopt;
    // One byte of room past the bound: filling all of it means the file is too long, so 256 bytes
    // of text pass and 257 are refused.
    std::string text(kMaxNetAttributeBytes + 1, '\0');
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::read(fd.Get(), text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    if (done > kMaxNetAttributeBytes) return std::nullopt;
    text.resize(done);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "00:1a:2b:3c:4d:5e" -> its bytes; nullopt unless it is colon-separated pairs of digits.
std::optional<std::vector<uint8_t>> ParseHardwareAddress(std::string_view text) {
    std::vector<uint8_t> bytes;
    while (true) {
        // Each round needs a full pair: "0:1a" fails here, and so does "00:" once its colon is
        // removed and nothing is left.
        if (text.size() < 2) return std::nullopt;
        const int high = HexDigit(text[0]), low = HexDigit(text[1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(high * 16 + low));
        text.remove_prefix(2);
        if (text.empty()) return bytes;
        if (text[0] != ':') return std::nullopt;
        text.remove_prefix(1);
    }
}

// A whole number in the given base, or nullopt.
std::optional<unsigned long> ParseNumber(const std::optional<std::string>& text, int base) {
    if (!text || text->empty()) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text->c_str(), &end, base);
    // strtoul accepts a leading minus and wraps it to a huge value, so "-1" is refused here;
    // trailing text such as "12x" leaves end short of the terminator. With base 16 the kernel's
    // "0x1003" form is accepted.
    if (errno != 0 || end == nullptr || *end != '\0' || (*text)[0] == '-') return std::nullopt;
    return value;
}

NetworkInterface ReadInterface(const std::string& folder, const std::string& name) {
    NetworkInterface link;
    link.name = name;
    const std::string base = folder + "/" + name + "/";
    // An index that is missing or beyond int32 keeps the INT32_MAX default, which sorts the
    // interface after every readable one.
    if (const auto index = ParseNumber(ReadAttribute(base + "ifindex"), 10); index && *index <= INT32_MAX)
        link.index = static_cast<int32_t>(*index);
    if (const auto flags = ParseNumber(ReadAttribute(base + "flags"), 16))
        link.loopback = (*flags & kLoopbackFlag) != 0;
    struct stat st {};
    link.backedByDevice = ::stat((base + "device").c_str(), &st) == 0;
    // An unreadable file gives nullopt, which never equals the text, so the flag stays false.
    link.permanentAddress = ReadAttribute(base + "addr_assign_type") == kPermanentAddress;
    if (const auto address = ReadAttribute(base + "address")) link.address = ParseHardwareAddress(*address);
    return link;
}

}  // namespace

std::vector<NetworkInterface> ListNetworkInterfaces(const std::string& netClassFolder) {
    std::vector<NetworkInterface> links;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(netClassFolder.c_str()), &::closedir);
    if (!dir) return links;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        // Past the cap the remaining entries are not read; which ones are kept follows readdir's
        // order.
        if (links.size() == kMaxNetworkInterfaces) break;
        links.push_back(ReadInterface(netClassFolder, name));
    }
    // Ties on index, such as two unreadable ones at INT32_MAX, fall back to the name, so the
    // result does not depend on readdir's order.
    std::sort(links.begin(), links.end(), [](const NetworkInterface& a, const NetworkInterface& b) {
        return a.index != b.index ? a.index < b.index : a.name < b.name;
    });
    return links;
}

}  // namespace vexlo::platform
