// Writes the fuzz target's seed inputs into a folder (the corpus), or checks that the
// folder holds them as the builder makes them today:
//   ui_skin_fuzz_seeds tests/ui/fuzz/corpus
//   ui_skin_fuzz_seeds --check tests/ui/fuzz/corpus
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/ui/fuzz/seed_packages.h"

namespace {

// A missing or unreadable file yields an empty vector, which compares unequal to any non-empty
// seed.
std::vector<uint8_t> ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
    // "--check" counts only as the first of exactly two arguments.
    const bool check = argc == 3 && std::string(argv[1]) == "--check";
    if (argc != 2 && !check) {
        std::fprintf(stderr, "usage: %s [--check] CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    // In both forms the folder is the last argument.
    const std::filesystem::path folder(argv[argc - 1]);
    int count = 0, stale = 0;
    for (const auto& seed : vexlo::ui::fuzz::BuildSeedInputs()) {
        const std::filesystem::path file = folder / seed.name;
        ++count;
        if (check) {
            // Check mode never writes. It reports and counts every seed whose file differs or is
            // missing.
            if (ReadFile(file) != seed.bytes) {
                std::printf("stale or missing seed: %s\n", seed.name.c_str());
                ++stale;
            }
            continue;
        }
        std::filesystem::create_directories(folder);
        // An existing seed is overwritten. Files in the folder that the builder does not make are
        // left alone.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(seed.bytes.data()), static_cast<std::streamsize>(seed.bytes.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            return 1;
        }
    }
    if (check) {
        if (stale) std::printf("write them again: ui_skin_fuzz_seeds %s\n", folder.c_str());
        else std::printf("%d seeds are current\n", count);
        // Exits 1 if any seed is stale, so a build step can fail on it.
        return stale ? 1 : 0;
    }
    std::printf("wrote %d seeds into %s\n", count, folder.c_str());
    return 0;
}
