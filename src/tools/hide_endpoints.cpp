// fw_hide_endpoints: run while building. Writes the update service's two endpoints, hidden under the
// program's reveal key, as C++ constants that update/update_endpoints.cpp includes, so that the plain
// addresses never enter the program file.
//
// Usage: fw_hide_endpoints --service=BASE_URL OUTPUT_FILE   (an empty base URL: no service, empty texts)

#include <fstream>
#include <iostream>
#include <string>

#include "update/reveal_key.h"
#include "util/codec.h"

int main(int argc, char** argv) {
    const std::string option = argc == 3 ? argv[1] : "";
    const std::string prefix = "--service=";
    if (option.compare(0, prefix.size(), prefix) != 0) {
        std::cerr << "usage: fw_hide_endpoints --service=BASE_URL OUTPUT_FILE\n";
        return 2;
    }
    std::string base = option.substr(prefix.size());
    while (!base.empty() && base.back() == '/') {
        base.pop_back();
    }
    auto hidden = [&](const char* endpoint) {
        return base.empty() ? std::string() : fw::HideText(base + endpoint, fw::kUpdateRevealKey);
    };
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    // A hidden text holds only hex digits, so it needs no escaping inside the literal.
    out << "// Written by fw_hide_endpoints while building; do not edit.\n"
        << "inline constexpr char kBuiltInHiddenCheck[] = \"" << hidden("/check") << "\";\n"
        << "inline constexpr char kBuiltInHiddenNotes[] = \"" << hidden("/notes") << "\";\n";
    out.close();
    if (!out) {
        std::cerr << "fw_hide_endpoints: cannot write " << argv[2] << '\n';
        return 1;
    }
    return 0;
}
