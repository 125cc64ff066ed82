// Stands in for libFuzzer's driver where clang is missing: feeds each file named on the command
// line (or each file of a directory named there) to the target once.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {
void Run(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}
}  // namespace

int main(int argc, char** argv) {
    int inputs = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path p(argv[i]);
        if (p.string().rfind("-", 0) == 0) continue;  // libFuzzer flags mean nothing here
        if (std::filesystem::is_directory(p)) {
            for (const auto& e : std::filesystem::directory_iterator(p))
                if (e.is_regular_file()) Run(e.path()), ++inputs;
        } else if (std::filesystem::is_regular_file(p)) {
            Run(p), ++inputs;
        }
    }
    std::printf("replayed %d inputs\n", inputs);
    return 0;
}
