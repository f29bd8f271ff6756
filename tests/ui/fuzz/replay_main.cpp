// Feeds every file of the given folders (or files) to the fuzz entry point once, so the
// corpus and every crash kept in it run with the ordinary test suite. Each line tells
// what the input reached: windows attached and their controls.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/ui/fuzz/window_tour.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {
int Replay(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    vexlo::ui::fuzz::LastTourStats() = {};
    // Named first, so whatever the input makes the library report is read under its name.
    std::fprintf(stderr, "input %s\n", file.filename().c_str());
    const auto start = std::chrono::steady_clock::now();
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    const auto& stats = vexlo::ui::fuzz::LastTourStats();
    std::printf("%-48s %2d windows %4zu controls %5lld ms\n", file.filename().c_str(), stats.windowsAttached,
                stats.controls, static_cast<long long>(ms));
    return 1;
}
}  // namespace

int main(int argc, char** argv) {
    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path p(argv[i]);
        if (std::filesystem::is_directory(p)) {
            std::vector<std::filesystem::path> files;
            for (const auto& entry : std::filesystem::directory_iterator(p)) {
                if (entry.is_regular_file()) files.push_back(entry.path());
            }
            std::sort(files.begin(), files.end());
            for (const auto& f : files) replayed += Replay(f);
        } else {
            replayed += Replay(p);
        }
    }
    std::printf("replayed %d inputs\n", replayed);
    return replayed > 0 ? 0 : 1;
}
