#pragma once
// The network interfaces the kernel lists under /sys/class/net, with what the machine
// identifier needs to know of each: whether hardware stands behind it and whether its
// address is the hardware's own or one the kernel made up.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vexlo::platform {

inline constexpr char kNetClassFolder[] = "/sys/class/net";
// What is read of that tree (it is the kernel's, but a test or a container may put another
// in its place): this many interfaces at most, attribute files of this many bytes at most.
inline constexpr size_t kMaxNetworkInterfaces = 4096;
inline constexpr size_t kMaxNetAttributeBytes = 256;

struct NetworkInterface {
    std::string name;
    int32_t index = INT32_MAX;      // the interface index; INT32_MAX when it cannot be read
    bool loopback = false;          // IFF_LOOPBACK among its flags
    bool backedByDevice = false;    // a "device" entry: hardware, not a software-only interface
    bool permanentAddress = false;  // addr_assign_type 0: the address is the hardware's own
    // Its hardware address; nullopt when missing or not colon-separated hexadecimal pairs.
    std::optional<std::vector<uint8_t>> address;
};

// The interfaces in the folder (kNetClassFolder by default), ordered by index, then name;
// empty when the folder cannot be read.
std::vector<NetworkInterface> ListNetworkInterfaces(const std::string& netClassFolder = kNetClassFolder);

}  // namespace vexlo::platform
