/*
 * Tests for the network-adapter facts: reading a /sys/class/net-style tree into interfaces,
 * choosing the first adapter's hardware address, formatting and generating GUIDs, and the query
 * helper's MAC listing and value-to-text conversion. NetClassTree and AdapterQueryTest build fake
 * trees in temporary folders, with one folder per interface holding ifindex, flags,
 * addr_assign_type and address files and an optional device folder. The reading and selection code
 * is then pointed at that root. Some tests also read the real machine's tree and accept what it
 * holds.
 */
#include "env/system_facts.h"

#include <filesystem>
#include <optional>
#include <set>

#include <gtest/gtest.h>

#include "tests/sys/test_support.h"

namespace vexlo::env {
namespace {

using platform::NetworkInterface;
using platform::WString;

// A fake /sys/class/net: one folder per interface with the attributes the kernel shows.
class NetClassTree {
public:
    struct Link {
        std::string name;
        std::string index;
        std::optional<std::string> address;
        bool device = false;             // backed by hardware
        std::string assignType = "0";    // 0 permanent, 1 random, 3 set by user space
        // Hex interface flags, written out as is. Tests put junk here to check what parsing does
        // with it.
        std::string flags = "0x1003";
    };
    void Add(const Link& link) {
        // TempFolder's / gives a std::string path here, so the file names below are joined with
        // plain string concatenation.
        const std::string dir = root / link.name;
        std::filesystem::create_directories(dir);
        testing::WriteFile(dir + "/ifindex", link.index + "\n");
        testing::WriteFile(dir + "/flags", link.flags + "\n");
        testing::WriteFile(dir + "/addr_assign_type", link.assignType + "\n");
        // Without an address the file is left out altogether, unlike an empty value.
        if (link.address) testing::WriteFile(dir + "/address", *link.address + "\n");
        // Only the existence of the device folder is written; nothing is put inside it.
        if (link.device) std::filesystem::create_directory(dir + "/device");
    }
    std::string Path() const { return root.Path(); }

private:
    testing::TempFolder root;
};

TEST(FirstAdapterMac, PrefersHardwareWithItsOwnAddress) {
    const NetClassTree::Link lo{"lo", "1", "00:00:00:00:00:00", false, "0", "0x9"};
    const NetClassTree::Link ifb0{"ifb0", "2", "0e:fd:43:38:13:f9", false, "1", "0x82"};  // made up at creation
    const NetClassTree::Link tun0{"tun0", "3", "", false, "0", "0x1091"};
    const NetClassTree::Link randomNic{"wlan1", "4", "5a:11:22:33:44:55", true, "1"};     // randomised by its owner
    const NetClassTree::Link eth1{"eth1", "6", "aa:bb:cc:dd:ee:ff", true};
    const NetClassTree::Link eth0{"eth0", "5", "00:1a:2b:3c:4d:5e", true};
    const NetClassTree::Link bigIndex{"eth9", "10", "02:00:00:00:00:01", true};
    struct Case {
        const char* what;
        std::vector<NetClassTree::Link> links;
        const char16_t* expected;
    };
    // Hardware-backed interfaces with a permanent address win, taken by ifindex. In the mixed
    // case, eth0 (index 5) beats eth1 (index 6), and wlan1 is passed over because its address is
    // random. When no interface qualifies, the first listed virtual one with an address is used
    // (ifb0). Digits are uppercase with no separators.
    const Case cases[] = {
        {"nothing", {}, u""},
        {"no address", {lo, tun0}, u""},
        {"a virtual interface first", {lo, ifb0, tun0, randomNic, eth1, eth0}, u"001A2B3C4D5E"},
        {"index order, not name order", {eth1, bigIndex}, u"AABBCCDDEEFF"},
        {"only virtual ones: the first", {lo, ifb0, randomNic}, u"0EFD433813F9"},
    };
    for (const Case& c : cases) {
        NetClassTree tree;
        for (const auto& link : c.links) tree.Add(link);
        EXPECT_EQ(GetFirstAdapterMac(tree.Path()), c.expected) << c.what;
    }
    // A missing root gives an empty result, not an error.
    EXPECT_EQ(GetFirstAdapterMac("/nonexistent"), u"");
}

TEST(FirstAdapterMac, PadsShortAddressesAndCutsLongOnes) {
    auto link = [](const char* name, std::vector<uint8_t> address) {
        NetworkInterface i;
        i.name = name;
        i.backedByDevice = i.permanentAddress = true;
        i.address = std::move(address);
        return i;
    };
    // Two bytes are padded with zeros to six, giving 12 hex digits.
    EXPECT_EQ(FirstAdapterMac({link("short", {0xab, 0xcd})}), u"ABCD00000000");
    // A 10-byte address keeps only its first 6 bytes.
    EXPECT_EQ(FirstAdapterMac({link("ib0", {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0x11, 0x22})}), u"FE8000000000");
    // An all-zero address is passed over in favour of the next interface.
    EXPECT_EQ(FirstAdapterMac({link("zero", {0, 0, 0, 0, 0, 0}), link("eth0", {1, 2, 3, 4, 5, 6})}),
              u"010203040506");
}

TEST(NetworkInterfaces, ReadsTheKernelsTreeWithinBounds) {
    NetClassTree tree;
    tree.Add({"eth0", "2", "00:1a:2b:3c:4d:5e", true});
    // Bad values in every attribute: index "x", empty assign type, junk flags and an address that
    // is not hex.
    tree.Add({"odd", "x", "zz", false, "", "junk"});
    testing::WriteFile(tree.Path() + "/eth0/address", std::string(platform::kMaxNetAttributeBytes + 1, 'a'));
    const auto links = platform::ListNetworkInterfaces(tree.Path());
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].name, "eth0");
    EXPECT_EQ(links[0].index, 2);
    EXPECT_TRUE(links[0].backedByDevice && links[0].permanentAddress);
    EXPECT_FALSE(links[0].address) << "an attribute over the bound is not read";
    // An index that cannot be parsed becomes INT32_MAX, which sorts the interface last.
    EXPECT_EQ(links[1].index, INT32_MAX);
    EXPECT_FALSE(links[1].loopback || links[1].backedByDevice || links[1].permanentAddress || links[1].address);
}

TEST(NetworkInterfaces, OfThisMachineAreRead) {
    // The kernel's attribute files claim a size they do not have.
    for (const NetworkInterface& link : platform::ListNetworkInterfaces()) {
        EXPECT_NE(link.index, INT32_MAX) << link.name;
        EXPECT_TRUE(link.address) << link.name;
    }
}

TEST(FirstAdapterMac, OfThisMachineIsTwelveUppercaseDigitsOrNothing) {
    const WString mac = GetFirstAdapterMac();
    if (mac.empty()) GTEST_SKIP() << "no network interface with a hardware address here";
    ASSERT_EQ(mac.size(), 12u);
    for (char16_t c : mac) EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'));
}

TEST(Guid, HasTheFormatWithALowercaseThirdGroup) {
    Guid guid{0x8f1e2d3c, 0x4b5a, 0xabcd, {0xef, 0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd}};
    // Data3 is printed in lowercase while every other group is uppercase; the all-zero GUID shows
    // the zero padding.
    EXPECT_EQ(FormatGuid(guid), u"{8F1E2D3C-4B5A-abcd-EF01-23456789ABCD}");
    EXPECT_EQ(FormatGuid(Guid{}), u"{00000000-0000-0000-0000-000000000000}");

    std::set<WString> seen;
    for (int i = 0; i < 8; ++i) {
        const WString text = NewGuidText();
        ASSERT_EQ(text.size(), 38u);
        // Position 15 is the first digit of the third group, the version digit.
        EXPECT_EQ(text[15], u'4');  // a random GUID
        // Checks the first four characters of each uppercase group, which start at 1, 10, 20 and
        // 25.
        for (size_t at : {size_t(1), size_t(10), size_t(20), size_t(25)}) {
            for (size_t k = at; k < at + 4; ++k) EXPECT_FALSE(text[k] >= u'a' && text[k] <= u'f') << platform::WideToUtf8(text);
        }
        for (size_t k = 15; k < 19; ++k) EXPECT_FALSE(text[k] >= u'A' && text[k] <= u'F') << platform::WideToUtf8(text);
        seen.insert(text);
    }
    // Eight calls give eight distinct strings.
    EXPECT_EQ(seen.size(), 8u);
}

class AdapterQueryTest : public ::testing::Test {
protected:
    testing::TempFolder net;

    void AddDevice(const std::string& name, const std::string& index, const std::optional<std::string>& address,
                   bool physical) {
        const std::string dir = net / name;
        std::filesystem::create_directories(dir);
        testing::WriteFile(dir + "/ifindex", index + "\n");
        if (address) testing::WriteFile(dir + "/address", *address + "\n");
        if (physical) std::filesystem::create_directory(dir + "/device");
    }
};

TEST_F(AdapterQueryTest, ListsPhysicalAdaptersWithAnAddressInIndexOrder) {
    AddDevice("wlan0", "3", "00:1a:2b:3c:4d:5e", true);
    AddDevice("eth0", "2", "aa:bb:cc:dd:ee:ff", true);
    AddDevice("lo", "1", "00:00:00:00:00:00", false);
    AddDevice("br0", "4", "02:42:ac:11:00:02", false);   // software bridge
    AddDevice("nulladdr", "5", "00:00:00:00:00:00", true);
    AddDevice("unreadable", "6", "zz:zz", true);         // its address cannot be read
    AddDevice("noaddress", "7", std::nullopt, true);
    AddDevice("eth9", "10", "01:02:03:04:05:06", true);  // index 10 sorts after 3

    WmiQueryHelper helper(net.Path());
    ASSERT_TRUE(helper.Connected());
    std::vector<WString> rows{u"stale"};
    // rows is cleared first, so "stale" is gone. The result holds only device-backed interfaces
    // with a readable, nonzero address, in ifindex order (2, 3, 10), as colon-separated uppercase
    // pairs.
    ASSERT_TRUE(helper.QueryMacAddresses(WmiQueryHelper::kAdapterQuery, rows));
    EXPECT_EQ(rows, (std::vector<WString>{u"AA:BB:CC:DD:EE:FF", u"00:1A:2B:3C:4D:5E", u"01:02:03:04:05:06"}));

    // A query other than the adapter query is refused and still leaves rows empty.
    EXPECT_FALSE(helper.QueryMacAddresses(u"SELECT * FROM Win32_Process", rows));
    EXPECT_TRUE(rows.empty());
}

TEST_F(AdapterQueryTest, AHelperThatCannotConnectAnswersNothing) {
    WmiQueryHelper helper(net / "missing");
    EXPECT_FALSE(helper.Connected());
    std::vector<WString> rows{u"stale"};
    // Even when refusing, the helper empties the caller's rows.
    EXPECT_FALSE(helper.QueryMacAddresses(WmiQueryHelper::kAdapterQuery, rows));
    EXPECT_TRUE(rows.empty());
}

TEST(VariantToText, ConvertsEachKindOfValue) {
    struct Case {
        WmiValue value;
        const char16_t* expected;
    };
    const Case cases[] = {
        {std::optional<WString>(u"00:1A:2B:3C:4D:5E"), u"00:1A:2B:3C:4D:5E"},
        {std::optional<WString>(), u""},
        {int32_t{-42}, u"-42"},
        {uint32_t{4000000000u}, u"4000000000"},
        {uint8_t{255}, u"255"},
        {WmiBool{-1}, u"TRUE"},
        {WmiBool{1}, u"FALSE"},
        {std::vector<WString>{u"first", u"second"}, u"first"},
        {std::vector<WString>{}, u"before"},
        {std::vector<int32_t>{1, -2, 300}, u"1-2300"},
        {WmiNull{}, u"before"},
    };
    for (const Case& c : cases) {
        WString text = u"before";
        WmiQueryHelper::VariantToText(c.value, text);
        EXPECT_EQ(text, c.expected);
    }
}

}  // namespace
}  // namespace vexlo::env
