// SPDX-License-Identifier: GPL-3.0-or-later
// sheet_replay [FILE]: drives one fresh club sheet with a scenario file (or standard
// input, also for "-"). Exit status 0 when every expectation held, 1 when one failed,
// 2 when the scenario is malformed or cannot be read.

#include "scenario.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv)
{
    if (argc > 2) {
        std::cerr << "usage: sheet_replay [FILE]\n";
        return 2;
    }
    const std::string path = argc == 2 ? argv[1] : "-";
    std::string text;
    if (path == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            std::cerr << "sheet_replay: cannot open " << path << "\n";
            return 2;
        }
        text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (file.bad()) {
            std::cerr << "sheet_replay: cannot read " << path << "\n";
            return 2;
        }
    }
    const int status = scenario::replay(text, std::cout, std::cerr);
    std::cout.flush();
    return status;
}
