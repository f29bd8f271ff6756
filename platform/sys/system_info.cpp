/*
 * Small standalone queries about the running process and its user, plus creating nested folders
 * and filling buffers with random bytes. Each function reports failure as the empty text or false
 * rather than through errno or exceptions.
 */
#include "platform/sys/system_info.h"

#include <pwd.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace vexlo::platform {

std::string CurrentExecutablePath() {
    std::string buffer(256, '\0');
    // readlink adds no terminator and truncates silently, so a result that fills the buffer may be
    // cut. The buffer doubles from 256 up to 65536 bytes, and a longer link gives the empty text.
    while (buffer.size() <= 65536) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        if (static_cast<size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<size_t>(n));
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
    return {};
}

bool IsAdministrator() { return ::geteuid() == 0; }

// HOME counts only when it is absolute; otherwise the password entry of the effective user is
// used, again only when absolute.
std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buffer(size > 0 ? static_cast<size_t>(size) : 16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/') {
        return {};
    }
    return found->pw_dir;
}

bool CreateDirectoryWithParents(const std::string& fsPath, unsigned mode) {
    if (fsPath.empty() || fsPath.find('\0') != std::string::npos) return false;
    auto isDirectory = [](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    };
    if (isDirectory(fsPath)) return true;
    // Every prefix that ends before a '/', then the whole path.
    for (size_t pos = fsPath.find('/', 1);; pos = fsPath.find('/', pos + 1)) {
        // For example, "/a/b/c" tries "/a", "/a/b", then "/a/b/c". A doubled slash gives a prefix
        // ending in '/', which is skipped, and a relative path starts with its first component.
        const std::string prefix = fsPath.substr(0, pos);
        if (!prefix.empty() && prefix.back() != '/' &&
            ::mkdir(prefix.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) {
            // A missing permission on a parent that exists is no reason to stop: the
            // deeper folders may still be creatable.
            if (errno != EACCES && errno != EPERM) return false;
        }
        if (pos == std::string::npos) break;
    }
    // The result rests on this final check, not on each mkdir's outcome.
    return isDirectory(fsPath);
}

bool FillRandomBytes(void* buffer, size_t size) {
    auto* out = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        // getrandom may return fewer bytes than asked, so the loop goes on from where it stopped.
        // On any error other than EINTR it returns false with the buffer partly filled.
        const ssize_t n = ::getrandom(out, size, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        out += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace vexlo::platform
