// Writes the fuzz target's seed inputs into a folder (the corpus):
//   make_seeds tests/ui/fuzz/corpus
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/ui/fuzz/seed_packages.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::filesystem::create_directories(folder);
    int written = 0;
    for (const auto& seed : vexlo::ui::fuzz::BuildSeedInputs()) {
        std::ofstream out(folder / seed.name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(seed.bytes.data()), static_cast<std::streamsize>(seed.bytes.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", (folder / seed.name).c_str());
            return 1;
        }
        ++written;
    }
    std::printf("wrote %d seeds into %s\n", written, folder.c_str());
    return 0;
}
