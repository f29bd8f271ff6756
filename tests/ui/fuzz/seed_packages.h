#pragma once
// The seeds of the skin fuzz target: whole packages that together use every control
// element name, every style kind, every paint mode, every region type and every picture
// format the library reads, in windows that the fuzz target attaches and drives. The
// corpus files named "seed-*" are written from here by make_seeds (see README.md).
#include <cstdint>
#include <string>
#include <vector>

namespace vexlo::ui::fuzz {

struct SeedInput {
    std::string name;           // file name in the corpus
    std::vector<uint8_t> bytes;  // a whole fuzz input (fuzz_input.h)
};

std::vector<SeedInput> BuildSeedInputs();

// The element names of the control factory table, each of which the seeds use.
const std::vector<std::u16string>& FactoryElementNames();

}  // namespace vexlo::ui::fuzz
