// Packs the updater's skin: turns the readable description (UTF-8, LF line ends) into its
// shipped form and writes the ZIP package, plus a C++ source that links the package's
// bytes into the executable.
//
//   skin-pack <config.xml.in> <pictures folder> <out .zip> <out .cpp>
//   skin-pack <config.xml.in> <pictures folder> <out .zip>
//
// The first form packs the updater's own pictures in their fixed order and links the
// package; the second (other skins, such as the control gallery, and programs built on the
// installed library) packs every file of the pictures folder in name order, except the
// description itself and any other config.xml, so the folder may be the skin's own.
//
// Shipped form of config.xml: UTF-16 little-endian with the byte-order mark, CR LF line
// ends, and every character outside printable ASCII written as a hexadecimal character
// reference, so the description survives any tool that mangles non-ASCII text.
#include <minizip/zip.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

// Decodes UTF-8 into code points; false on ill-formed input (the source is ours, so a
// bad byte is a mistake to report, not to repair).
bool DecodeUtf8(const std::string& text, std::vector<char32_t>& out) {
    for (size_t i = 0; i < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t len = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > text.size()) return false;
        char32_t cp = len == 1 ? lead : lead & (0xFF >> (len + 1));
        for (size_t k = 1; k < len; ++k) {
            unsigned char c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        out.push_back(cp);
        i += len;
    }
    return true;
}

bool ShippedDescription(const std::string& source, std::string& out) {
    std::vector<char32_t> cps;
    if (!DecodeUtf8(source, cps)) return false;
    std::string ascii;
    for (char32_t cp : cps) {
        if (cp == '\r') continue;
        if (cp == '\n') {
            ascii += "\r\n";
        } else if (cp >= 0x20 && cp <= 0x7E) {
            ascii.push_back(static_cast<char>(cp));
        } else if (cp <= 0xFFFF) {
            char ref[16];
            std::snprintf(ref, sizeof ref, "&#x%04X;", static_cast<unsigned>(cp));
            ascii += ref;
        } else {
            return false;  // a reference stands for one UTF-16 unit only
        }
    }
    out.assign("\xFF\xFE", 2);
    for (char c : ascii) {
        out.push_back(c);
        out.push_back('\0');
    }
    return true;
}

// UTF-8 text as UTF-16 little-endian with the byte-order mark.
bool ScriptAsUtf16(const std::string& source, std::string& out) {
    std::vector<char32_t> cps;
    if (!DecodeUtf8(source, cps)) return false;
    std::string bytes("\xFF\xFE", 2);
    auto unit = [&bytes](uint32_t u) {
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
    };
    for (char32_t cp : cps) {
        if (cp >= 0x10000) {
            unit(0xD800 | ((cp - 0x10000) >> 10));
            unit(0xDC00 | ((cp - 0x10000) & 0x3FF));
        } else {
            unit(cp);
        }
    }
    out = std::move(bytes);
    return true;
}

struct Entry {
    std::string name;
    bool deflate;
    std::string bytes;
};

bool WriteZip(const std::string& path, const std::vector<Entry>& entries) {
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    bool ok = true;
    for (const Entry& e : entries) {
        zip_fileinfo info;
        std::memset(&info, 0, sizeof info);
        // A fixed date keeps the package identical from build to build.
        info.tmz_date.tm_year = 2020;
        info.tmz_date.tm_mday = 1;
        ok = ok && zipOpenNewFileInZip(zip, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                       e.deflate ? Z_DEFLATED : 0, e.deflate ? Z_BEST_COMPRESSION : 0) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zip, e.bytes.data(), static_cast<unsigned>(e.bytes.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

std::string CppSource(const std::string& package) {
    std::ostringstream out;
    out << "// Generated by skin-pack from skin/: the updater's skin package.\n"
        << "#include \"skin/skin_package.h\"\n\nnamespace vexlo::skin {\n\n"
        << "const unsigned char kPackageBytes[] = {";
    for (size_t i = 0; i < package.size(); ++i) {
        if (i % 16 == 0) out << "\n   ";
        out << ' ' << static_cast<unsigned>(static_cast<unsigned char>(package[i])) << ',';
    }
    out << "\n};\nconst size_t kPackageSize = sizeof kPackageBytes;\n\n}  // namespace vexlo::skin\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: skin-pack <config.xml.in> <pictures folder> <out .zip> [<out .cpp>]\n");
        return 2;
    }
    const std::string pictures = argv[2];
    std::string source;
    std::string description;
    if (!ReadFile(argv[1], source) || !ShippedDescription(source, description)) {
        std::fprintf(stderr, "skin-pack: cannot read or convert %s\n", argv[1]);
        return 1;
    }
    if (argc == 4) {
        std::vector<Entry> entries = {{"config.xml", true, description}};
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& f : std::filesystem::directory_iterator(pictures, ec)) {
            if (!f.is_regular_file()) continue;
            std::error_code same;
            if (f.path().filename() == "config.xml" || std::filesystem::equivalent(f.path(), argv[1], same)) continue;
            names.push_back(f.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            Entry e{name, true, {}};
            if (!ReadFile(pictures + "/" + name, e.bytes)) {
                std::fprintf(stderr, "skin-pack: cannot read %s/%s\n", pictures.c_str(), name.c_str());
                return 1;
            }
            // The script is written as UTF-8; the package carries it as UTF-16 like the description.
            if (name == "RedudiZU.js" && !ScriptAsUtf16(e.bytes, e.bytes)) {
                std::fprintf(stderr, "skin-pack: cannot convert %s/%s\n", pictures.c_str(), name.c_str());
                return 1;
            }
            entries.push_back(std::move(e));
        }
        if (ec || !WriteZip(argv[3], entries)) {
            std::fprintf(stderr, "skin-pack: cannot write the package\n");
            return 1;
        }
        return 0;
    }
    // The package's entry order is part of its identity.
    std::vector<Entry> entries = {
        {"box_9.png", true, {}}, {"close.png", false, {}}, {"config.xml", true, description},
        {"logo.png", true, {}},  {"menu_item.png", true, {}},
    };
    for (Entry& e : entries) {
        if (e.name == "config.xml") continue;
        if (!ReadFile(pictures + "/" + e.name, e.bytes)) {
            std::fprintf(stderr, "skin-pack: missing picture %s/%s\n", pictures.c_str(), e.name.c_str());
            return 1;
        }
    }
    std::string package;
    if (!WriteZip(argv[3], entries) || !ReadFile(argv[3], package) || !WriteFile(argv[4], CppSource(package))) {
        std::fprintf(stderr, "skin-pack: cannot write the package\n");
        return 1;
    }
    return 0;
}
