/*
 * Makes, reads and uses Ed25519 keys. OpenSSL generates keys and moves them to and from PEM text,
 * and libsodium makes Ed25519ph signatures from the key's raw seed. The public functions at the
 * end chain these helpers: a key file or PEM text goes through ReadPem to PublicOf or Sign, and
 * NewKey goes through WritePem to a new file. Public keys and signatures leave as base64 of their
 * raw bytes.
 */
#include "tools/sign-installer/installer_signer.h"

#include <fcntl.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sodium.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string_view>

#include "client/installer_image.h"

namespace vexlo::signing {
namespace {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct KeyContextFree {
    void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;

// EVP_EncodeBlock writes 4 characters per 3 bytes, padded, plus a NUL, and returns the count
// without the NUL, which resize then drops. A 32-byte key sizes the buffer at 45 and comes back as
// 44 characters; a 64-byte signature sizes it at 89 and gives 88.
std::string Base64(const unsigned char* bytes, size_t length) {
    std::string text((length + 2) / 3 * 4 + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes, static_cast<int>(length));
    text.resize(static_cast<size_t>(written));
    return text;
}

Key NewKey() {
    std::unique_ptr<EVP_PKEY_CTX, KeyContextFree> context(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr));
    EVP_PKEY* key = nullptr;
    if (!context || EVP_PKEY_keygen_init(context.get()) != 1 || EVP_PKEY_keygen(context.get(), &key) != 1)
        return nullptr;
    return Key(key);
}

// A key that OpenSSL parses but that is not Ed25519 gives null, so callers need not check the
// type.
Key ReadPem(std::string_view pem) {
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio) return nullptr;
    Key key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) return nullptr;
    return key;
}

std::optional<std::string> ReadTextFile(const std::string& path) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return std::nullopt;
    std::string text;
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        text.append(buffer, got);
        // The limit is checked after each append of up to 4096 bytes, so reading gives up as soon
        // as the text passes 65536 bytes.
        if (text.size() > 64 * 1024) return std::nullopt;  // no key file is that large
    }
    return text;
}

std::string WritePem(EVP_PKEY* key) {
    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1) return {};
    char* data = nullptr;
    // data points into the BIO's own memory, so it is copied into the string before the BIO is
    // freed on return.
    const long length = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<size_t>(length));
}

std::optional<std::string> PublicOf(EVP_PKEY* key) {
    unsigned char raw[32];
    size_t length = sizeof raw;
    // Any length other than 32 is refused, so the base64 text always decodes to a whole key.
    if (EVP_PKEY_get_raw_public_key(key, raw, &length) != 1 || length != sizeof raw) return std::nullopt;
    return Base64(raw, length);
}

// The private key file holds the key's 32-byte seed; the library signs with the seed and
// the public key together, which it derives from the seed.
std::optional<std::string> Sign(EVP_PKEY* key, std::string_view bytes) {
    unsigned char seed[crypto_sign_ed25519_SEEDBYTES];
    size_t seedLength = sizeof seed;
    // sodium_init returns 1 when it has already run, so only a negative result counts as failure.
    if (sodium_init() < 0 || EVP_PKEY_get_raw_private_key(key, seed, &seedLength) != 1 || seedLength != sizeof seed)
        return std::nullopt;
    unsigned char publicKey[crypto_sign_ed25519_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_ed25519_SECRETKEYBYTES];
    // The derived 64-byte secret key holds the seed followed by the public key; the seed is wiped
    // at once, and the secret key is wiped whether or not signing succeeds.
    const int derived = crypto_sign_ed25519_seed_keypair(publicKey, secretKey, seed);
    sodium_memzero(seed, sizeof seed);
    std::optional<std::string> text;
    crypto_sign_ed25519ph_state state;
    unsigned char signature[crypto_sign_ed25519_BYTES];
    // An Ed25519 signature is always 64 bytes, which is why the length pointer is null.
    if (derived == 0 && crypto_sign_ed25519ph_init(&state) == 0 &&
        crypto_sign_ed25519ph_update(&state, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) == 0 &&
        crypto_sign_ed25519ph_final_create(&state, signature, nullptr, secretKey) == 0) {
        text = Base64(signature, sizeof signature);
    }
    sodium_memzero(secretKey, sizeof secretKey);
    return text;
}

}  // namespace

std::string NewPrivateKeyPem() {
    Key key = NewKey();
    return key ? WritePem(key.get()) : std::string();
}

std::optional<std::string> PublicKeyTextOfPem(const std::string& pem) {
    Key key = ReadPem(pem);
    if (!key) return std::nullopt;
    return PublicOf(key.get());
}

std::optional<std::string> SignBytesWithPem(const std::string& pem, const std::string& bytes) {
    Key key = ReadPem(pem);
    if (!key) return std::nullopt;
    return Sign(key.get(), bytes);
}

std::optional<std::string> GenerateKeyFile(const std::string& privateKeyPath) {
    Key key = NewKey();
    if (!key) return std::nullopt;
    const std::string pem = WritePem(key.get());
    // O_EXCL makes an existing file an error rather than overwriting it, O_NOFOLLOW refuses a
    // symbolic link as the last part of the path, and 0600 (less the umask) keeps the key to its
    // owner.
    const int fd = ::open(privateKeyPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return std::nullopt;
    const bool written = ::write(fd, pem.data(), pem.size()) == static_cast<ssize_t>(pem.size());
    // Any failure once the file exists removes it, including an empty PEM from WritePem; a short
    // write also counts as failure.
    if (::close(fd) != 0 || !written || pem.empty()) {
        ::unlink(privateKeyPath.c_str());
        return std::nullopt;
    }
    return PublicOf(key.get());
}

std::optional<std::string> PublicKeyText(const std::string& privateKeyPath) {
    const std::optional<std::string> pem = ReadTextFile(privateKeyPath);
    if (!pem) return std::nullopt;
    return PublicKeyTextOfPem(*pem);
}

std::optional<std::string> SignFile(const std::string& privateKeyPath, const std::string& filePath) {
    const std::optional<std::string> pem = ReadTextFile(privateKeyPath);
    if (!pem) return std::nullopt;
    Key key = ReadPem(*pem);
    if (!key) return std::nullopt;
    client::InstallerImage file;
    if (!file.Load(filePath)) return std::nullopt;
    return Sign(key.get(), file.Bytes());
}

}  // namespace vexlo::signing
