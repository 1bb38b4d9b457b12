// SPDX-License-Identifier: GPL-3.0-or-later
// korvane-form FILE: writes the form the page is built from (form_description(), of a
// sheet with its defaults) to FILE. The build runs it under Node and puts the form into
// the page itself, so that the page builds its window while the engine is still on its
// way, instead of waiting for the engine to describe it.

#include "bindings.h"
#include "club_sheet.h"
#include "page_engine.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: korvane-form FILE\n", stderr);
        return 2;
    }
    sheet::ProgramBindings bindings;
    const sheet::ClubSheet sheet{bindings};
    const std::string form = web::form_description(sheet);
    std::FILE* const file = std::fopen(argv[1], "wb");
    if (file == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(form.data(), 1, form.size(), file) == form.size();
    if (std::fclose(file) != 0 || !written) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
