/*
 * Gathers the machine facts that identity values are built from, read through the platform
 * interface list of the kernel's network-device folder and from the system random source.
 * FirstAdapterMac and QueryMacAddresses walk the same interface list but choose differently. The
 * first picks one adapter and gives a 12-digit address. The second lists every device-backed
 * adapter with colon-separated bytes, each passed through VariantToText as a query value would be.
 * NewGuidText builds a random GUID and formats it with FormatGuid, and SystemFactSources::System
 * wires all three into replaceable functions.
 */
#include "env/system_facts.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "platform/base/numbers.h"
#include "platform/sys/system_info.h"

namespace vexlo::env {
namespace {

using platform::WString;

// The upper nibble picks the first digit and the lower nibble the second: 0xAB gives "AB", 0x05
// gives "05".
WString HexByte(uint8_t byte) {
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    return {kHex[byte >> 4], kHex[byte & 0x0F]};
}

// An empty vector also counts as all zero, so QueryMacAddresses skips an empty address the same
// way it skips a zero one.
bool AllZero(const std::vector<uint8_t>& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; });
}

// Only A-Z are folded, so "from win32_networkadapter" matches while other letters must match
// exactly.
bool ContainsIgnoringCase(std::u16string_view text, std::u16string_view part) {
    auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    auto it = std::search(text.begin(), text.end(), part.begin(), part.end(),
                          [&](char16_t a, char16_t b) { return fold(a) == fold(b); });
    return it != text.end();
}

}  // namespace

WString FirstAdapterMac(const std::vector<platform::NetworkInterface>& links) {
    auto hasAddress = [](const platform::NetworkInterface& link) {
        return !link.loopback && link.address && !link.address->empty() && !AllZero(*link.address);
    };
    auto it = std::find_if(links.begin(), links.end(), [&](const platform::NetworkInterface& link) {
        return hasAddress(link) && link.backedByDevice && link.permanentAddress;
    });
    if (it == links.end()) it = std::find_if(links.begin(), links.end(), hasAddress);
    if (it == links.end()) return {};
    const std::vector<uint8_t>& address = *it->address;
    WString text;
    // Exactly six bytes are taken: a longer address is cut to its first six, and a shorter one is
    // padded, so 01 02 03 04 gives "010203040000".
    for (size_t i = 0; i < 6; ++i) text += HexByte(i < address.size() ? address[i] : 0);
    return text;
}

WString GetFirstAdapterMac(const std::string& netClassFolder) {
    return FirstAdapterMac(platform::ListNetworkInterfaces(netClassFolder));
}

WString FormatGuid(const Guid& guid) {
    char buffer[64];
    // The 38 characters and the terminator fit in 64. data2 and data3 are widened to unsigned to
    // match %X in the variadic call.
    std::snprintf(buffer, sizeof buffer,
                  "{%08X-%04X-%04x-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.data1,
                  static_cast<unsigned>(guid.data2), static_cast<unsigned>(guid.data3),
                  guid.data4[0], guid.data4[1], guid.data4[2], guid.data4[3], guid.data4[4],
                  guid.data4[5], guid.data4[6], guid.data4[7]);
    return platform::AsciiToWide(buffer);
}

WString NewGuidText() {
    uint8_t bytes[16];
    // Empty text on failure lets callers tell a failed random source from a real GUID.
    if (!platform::FillRandomBytes(bytes, sizeof bytes)) return {};
    Guid guid;
    // The bytes are read little-endian: bytes 01 02 03 04 make data1 0x04030201.
    guid.data1 = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                 (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    guid.data2 = static_cast<uint16_t>(bytes[4] | (bytes[5] << 8));
    // A random GUID: version 4, the standard variant.
    guid.data3 = static_cast<uint16_t>(((bytes[6] | (bytes[7] << 8)) & 0x0FFF) | 0x4000);
    std::copy(bytes + 8, bytes + 16, guid.data4.begin());
    // The top two bits are forced to 10, so 0xFF becomes 0xBF and 0x00 becomes 0x80.
    guid.data4[0] = static_cast<uint8_t>((guid.data4[0] & 0x3F) | 0x80);
    return FormatGuid(guid);
}

WmiQueryHelper::WmiQueryHelper(std::string netClassFolder)
    : netClassFolder_(std::move(netClassFolder)) {
    struct stat st {};
    // The helper is connected only when the folder exists and is a directory.
    connected_ = ::stat(netClassFolder_.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

WmiQueryHelper::~WmiQueryHelper() = default;

bool WmiQueryHelper::QueryMacAddresses(platform::WStringView query, std::vector<WString>& out) {
    out.clear();
    if (!connected_) return false;
    // The one class this source knows; its query's conditions (an address is present, the
    // adapter is not a software one) are what the rows below already satisfy.
    if (!ContainsIgnoringCase(query, u"FROM Win32_NetworkAdapter")) return false;

    struct stat st {};
    // The folder is checked again at query time, so a folder removed since construction makes the
    // query fail instead of succeeding.
    if (::stat(netClassFolder_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    for (const platform::NetworkInterface& link : platform::ListNetworkInterfaces(netClassFolder_)) {
        // Software-only adapters (loopback, bridges, tunnels, virtual pairs) have no device;
        // an all-zero address is no address (MACAddress is NULL).
        if (!link.backedByDevice || (link.address && AllZero(*link.address))) continue;
        if (!link.address) continue;  // a row whose address cannot be read adds nothing
        WString macAddress;
        // Every byte is kept and nothing is padded: 00 1A 2B gives "00:1A:2B".
        for (size_t i = 0; i < link.address->size(); ++i) {
            if (i > 0) macAddress += u':';
            macAddress += HexByte((*link.address)[i]);
        }
        WString text;
        // The address goes through the same conversion as any other property, and a present string
        // is copied unchanged.
        VariantToText(WmiValue(std::optional<WString>(std::move(macAddress))), text);
        out.push_back(std::move(text));
    }
    return true;
}

void WmiQueryHelper::VariantToText(const WmiValue& value, WString& out) {
    struct Visitor {
        WString& out;
        void operator()(const WmiNull&) const {}
        // nullopt gives the empty text.
        void operator()(const std::optional<WString>& s) const { out = s.value_or(WString()); }
        void operator()(int32_t v) const { out = platform::FormatIntWide(v); }
        void operator()(uint32_t v) const { out = platform::AsciiToWide(std::to_string(v)); }
        void operator()(uint8_t v) const { out = platform::FormatIntWide(v); }
        // Only -1 counts as true, so a value of 1 gives "FALSE".
        void operator()(const WmiBool& b) const { out = b.value == -1 ? u"TRUE" : u"FALSE"; }
        void operator()(const std::vector<WString>& items) const {
            // An empty array leaves `out` unchanged.
            if (!items.empty()) out = items.front();
        }
        void operator()(const std::vector<int32_t>& items) const {
            out.clear();
            // There is no separator between elements: {1, 23} gives "123".
            for (int32_t v : items) out += platform::FormatIntWide(v);
        }
    };
    std::visit(Visitor{out}, value);
}

SystemFactSources SystemFactSources::System() {
    SystemFactSources sources;
    sources.firstAdapterMac = [] { return GetFirstAdapterMac(); };
    sources.queryMacAddresses = [](platform::WStringView query, std::vector<WString>& out) {
        // A new helper is made on each call with the default folder, so the connection check runs
        // again for every query.
        WmiQueryHelper helper;
        return helper.QueryMacAddresses(query, out);
    };
    sources.newGuidText = [] { return NewGuidText(); };
    return sources;
}

}  // namespace vexlo::env
