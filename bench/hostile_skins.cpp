// Writes the hostile packages that bench/hostile_skins.sh hands to the skin viewer: one
// element with 40,000 attributes, and one 4096 x 4096 PNG named by 160 image resources.
//   bench_hostile_skin_packages <out folder>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/image/png_codec.h"
#include "tools/skin-view/memory_zip.h"
#include "tools/skin-view/package_reader.h"

namespace {

using vexlo::skinview::ZipMember;

// Copies the string byte for byte, with no conversion.
std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Builds a description with one font, one style "plain" and one 200 x 80 window "main". `images`
// lands inside dsimage and `controls` inside the window. The header declares utf-16, and callers
// convert with DescriptionAsUtf16.
std::string Skin(const std::string& images, const std::string& controls) {
    return "<?xml version=\"1.0\" encoding=\"utf-16\"?>\n<redudizu version=\"1.4\">\n<theme>\n"
           "<dsfont><font name=\"body\" height=\"13\"/></dsfont>\n<dsimage>\n" +
           images + "</dsimage>\n<dsstyle><style name=\"plain\"><text font=\"body\" state=\"all\"/></style></dsstyle>\n"
                    "</theme>\n<ducontrol>\n<duwindow name=\"main\" width=\"200\" height=\"80\" style=\"plain\">\n" +
           controls + "</duwindow>\n</ducontrol>\n</redudizu>\n";
}

// Zips the members in memory and writes them over any existing file. Returns false when zipping
// fails or the stream is in a failed state after the write.
bool Write(const std::string& path, const std::vector<ZipMember>& members) {
    auto zip = vexlo::skinview::WriteZipToMemory(members);
    if (!zip) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(zip->data()), static_cast<std::streamsize>(zip->size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_hostile_skin_packages <out folder>\n");
        return 2;
    }
    const std::string folder = argv[1];

    // One button gets 40,000 extra attributes, a0="0" through a39999="39999", in a single start
    // tag.
    std::string crowded = "<button name=\"crowded\" width=\"80\" height=\"20\" style=\"plain\" text=\"OK\"";
    for (int i = 0; i < 40000; ++i) crowded += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    crowded += "/>\n";
    // The result is kept rather than returned at once, so pictures.zip is still written when this
    // write fails.
    const bool attributes = Write(folder + "/attributes.zip",
                                  {{"config.xml", vexlo::skinview::DescriptionAsUtf16(Bytes(Skin("", crowded)))}});

    // One opaque colour compresses to about 150 KB however large the picture.
    vexlo::gfx::Bitmap big(4096, 4096);
    // Every pixel gets the same opaque value.
    for (int y = 0; y < big.height(); ++y) {
        for (int x = 0; x < big.width(); ++x) big.row(y)[x] = 0xFF2060A0u;
    }
    std::string png;
    // A failed encode returns 1 before pictures.zip is written, though attributes.zip may already
    // be on disk.
    if (!vexlo::image::EncodePng(big, png)) return 1;
    std::string images;
    // 160 image resources, big0 through big159, all name the same member, big.png.
    for (int i = 0; i < 160; ++i) images += "<image name=\"big" + std::to_string(i) + "\" value=\"big.png\"/>\n";
    const bool pictures =
        Write(folder + "/pictures.zip",
              {{"config.xml", vexlo::skinview::DescriptionAsUtf16(Bytes(Skin(images, "")))}, {"big.png", Bytes(png)}});
    // Exits 0 only when both packages were written.
    return attributes && pictures ? 0 : 1;
}
