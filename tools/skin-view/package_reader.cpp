/*
 * Loads a skin for the viewer either as a package file read whole or as a folder packed into an
 * in-memory ZIP, and reports the outcome in PackageBytes through its ok, folder and error fields.
 * ReadPackage chooses by the path's status. ReadFolder walks the folder recursively within the
 * viewer's bounds on depth, file count and total bytes, names each member by its "/" separated
 * path relative to the root, and turns the description and the script into UTF-16 little-endian
 * with a byte-order mark through DescriptionAsUtf16. A folder is refused unless a config.xml, in
 * any letter case, sits at its root.
 */
#include "tools/skin-view/package_reader.h"

#include <fstream>
#include <system_error>

#include "platform/base/text.h"
#include "tools/skin-view/memory_zip.h"
#include "tools/skin-view/viewer_limits.h"

namespace vexlo::skinview {
namespace fs = std::filesystem;
namespace {

// ReadFolder passes the bytes still left under the package limit, so a file fails both when it
// cannot be read and when it would bring the folder past that limit.
bool ReadWholeFile(const fs::path& path, uint64_t maxBytes, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<uint64_t>(size) > maxBytes) return false;
    in.seekg(0, std::ios::beg);
    out.resize(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(out.data()), size);
    // An empty file counts as read whatever state the stream ends in.
    return static_cast<bool>(in) || out.empty();
}

bool IsConfigName(const std::string& name) {
    // Only a ten-character relative name can match, so "skins/config.xml" (16 characters) in a
    // sub-folder is packed as an ordinary file and does not count as the description.
    if (name.size() != 10) return false;
    std::string lower;
    // Lowers ASCII letters only, so "Config.XML" matches.
    for (char c : name) lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    return lower == "config.xml";
}

PackageBytes Failure(std::string text) {
    PackageBytes p;
    p.error = std::move(text);
    return p;
}

PackageBytes ReadFolder(const fs::path& root) {
    std::vector<ZipMember> members;
    uint64_t total = 0;
    bool hasConfig = false;
    std::error_code ec;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        // Entries at the depth bound are skipped, and recursion into them is switched off so
        // nothing below them is visited.
        if (it.depth() >= ViewerLimits::kMaxFolderDepth) {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file(ec)) continue;
        if (members.size() >= ViewerLimits::kMaxFolderFiles) {
            return Failure(root.string() + ": more than " + std::to_string(ViewerLimits::kMaxFolderFiles) +
                           " files in the skin folder");
        }
        ZipMember m;
        m.name = it->path().lexically_relative(root).generic_string();
        if (!ReadWholeFile(it->path(), ViewerLimits::kMaxPackageBytes - total, m.bytes)) {
            return Failure(it->path().string() + ": cannot be read, or the skin folder is over " +
                           std::to_string(ViewerLimits::kMaxPackageBytes >> 20) + " MiB");
        }
        total += m.bytes.size();
        if (IsConfigName(m.name)) {
            hasConfig = true;
            m.bytes = DescriptionAsUtf16(m.bytes);
        } else if (m.name == "RedudiZU.js") {
            // The script, like the description, may be kept as plain UTF-8 in a folder.
            m.bytes = DescriptionAsUtf16(m.bytes);
        }
        members.push_back(std::move(m));
    }
    // A listing error ends the loop early and makes the whole folder fail.
    if (ec) return Failure(root.string() + ": cannot list the folder: " + ec.message());
    if (!hasConfig) return Failure(root.string() + ": the folder holds no config.xml");
    auto zip = WriteZipToMemory(members);
    if (!zip) return Failure(root.string() + ": the folder could not be packed");
    PackageBytes p;
    p.ok = true;
    p.folder = true;
    p.bytes = std::move(*zip);
    return p;
}

}  // namespace

std::vector<uint8_t> DescriptionAsUtf16(const std::vector<uint8_t>& bytes) {
    // Text that already starts with the UTF-16 little-endian mark is passed through unchanged.
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) return bytes;
    std::string_view utf8(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // A UTF-8 byte-order mark is dropped so it is not carried into the text after the new UTF-16
    // mark.
    if (utf8.starts_with("\xEF\xBB\xBF")) utf8.remove_prefix(3);
    const platform::WString wide = platform::Utf8ToWide(utf8);
    std::vector<uint8_t> out{0xFF, 0xFE};
    out.reserve(2 + wide.size() * 2);
    for (char16_t c : wide) {
        out.push_back(static_cast<uint8_t>(c & 0xFF));
        // Low byte first, matching the 0xFF 0xFE mark written above.
        out.push_back(static_cast<uint8_t>(c >> 8));
    }
    return out;
}

PackageBytes ReadPackage(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) return Failure(path.string() + ": no such file or folder");
    // A folder gets its checks in ReadFolder; a file is taken as a package, and its contents are
    // not checked here.
    if (fs::is_directory(status)) return ReadFolder(path);
    PackageBytes p;
    if (!ReadWholeFile(path, ViewerLimits::kMaxPackageBytes, p.bytes)) {
        return Failure(path.string() + ": cannot be read, or is over " +
                       std::to_string(ViewerLimits::kMaxPackageBytes >> 20) + " MiB");
    }
    p.ok = true;
    return p;
}

}  // namespace vexlo::skinview
