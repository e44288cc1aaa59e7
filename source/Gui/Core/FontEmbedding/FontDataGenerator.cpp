/*
 * Reads each font file whole, compresses it with compressForImGui and writes the bytes as a
 * decimal array, followed by the EmbeddedFont constant that points to it. A bad argument or an
 * unreadable font ends the run with 1, which can leave a partly written output file behind.
 */
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "FontCompression.h"

// Build step: writes a C++ source that holds the given font files compressed, each under the name given with
// it ("Name=path"), as declared in Gui/Core/EmbeddedFonts.h.
int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: " << argv[0] << " <output.cpp> <Name=font file>..." << std::endl;
        return 1;
    }
    std::ofstream output(argv[1]);
    output << "// Generated at build time from installed font files.\n#include \"Gui/Core/EmbeddedFonts.h\"\n\n";
    for (int i = 2; i < argc; ++i) {
        std::string argument = argv[i];
        // Splits at the first equals sign, so the path may contain further ones but the name may
        // not.
        auto separator = argument.find('=');
        if (separator == std::string::npos) {
            std::cerr << "expected Name=path, got '" << argument << "'" << std::endl;
            return 1;
        }
        auto name = argument.substr(0, separator);
        auto path = argument.substr(separator + 1);
        std::ifstream input(path, std::ios::binary);
        if (!input) {
            std::cerr << "could not read font file '" << path << "'" << std::endl;
            return 1;
        }
        std::vector<uint8_t> data((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
        auto compressed = compressForImGui(data);
        output << "static unsigned char const " << name << "Data[] = {";
        for (size_t j = 0; j < compressed.size(); ++j) {
            output << (j % 32 == 0 ? "\n" : "") << static_cast<int>(compressed[j]) << ",";
        }
        // The qualified definition compiles only if EmbeddedFonts.h declares the name, so a new
        // font needs an entry there as well.
        output << "\n};\nEmbeddedFont const EmbeddedFonts::" << name << " = {" << name << "Data, " << compressed.size() << "};\n\n";
    }
    // Also catches an output file that could not be opened, since its stream stays failed.
    return output.good() ? 0 : 1;
}
