#include "env/identity.h"

// The digest's own functions compute in place; the EVP interface would first load and
// search the library's provider tables, which costs more than the update check's own
// work at every start. OpenSSL 3 marks these functions as deprecated but keeps them.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/md5.h>

namespace vexlo::env {

uint32_t MachineHash(platform::WStringView text) {
    uint32_t h = 0;
    for (char16_t c : text) {
        h = (h << 4) + c;
        const uint32_t g = h & 0xF0000000u;
        if (g != 0) {
            // The original shifts a signed value: bit 31 of g spreads into bits 8..27.
            const auto spread = static_cast<uint32_t>(static_cast<int32_t>(g) >> 24);
            h ^= spread;
            h &= 0x0FFFFFFFu;
        }
    }
    return h;
}

platform::WString Md5Hex(std::string_view bytes) {
    MD5_CTX context;
    unsigned char digest[MD5_DIGEST_LENGTH];
    if (MD5_Init(&context) != 1 || MD5_Update(&context, bytes.data(), bytes.size()) != 1 ||
        MD5_Final(digest, &context) != 1) {
        return {};
    }
    static constexpr char16_t kHex[] = u"0123456789abcdef";
    platform::WString out;
    for (unsigned char byte : digest) {
        out += kHex[byte >> 4];
        out += kHex[byte & 0x0F];
    }
    return out;
}

platform::WString AutToken(platform::WStringView identifier) {
    platform::WString salted(identifier);
    salted += kAutSalt;
    return Md5Hex(platform::WideToAnsi(salted));
}

}  // namespace vexlo::env
