// SPDX-License-Identifier: GPL-3.0-or-later
// sheet_replay [FILE]: drives one fresh club sheet with a scenario file (or standard
// input, also for "-"). Exit status 0 when every expectation held, 1 when one failed,
// 2 when the scenario is malformed or cannot be read, or the output cannot be written,
// also when the reader of the output went away before it was all written; then a
// message on standard error names the file and the reason (messages.h).

#include "descriptors.h"
#include "fd_output.h"
#include "messages.h"
#include "scenario.h"
#include "scenario_file.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>
#include <ostream>
#include <string>

namespace {

int fail(const std::string& message)
{
    std::cerr << scenario::program_message(message);
    return 2;
}

int replay_from(int descriptor, const std::string& name)
{
    const scenario::ScenarioText scenario =
        scenario::read_scenario([descriptor](char* buffer, std::size_t size) {
            for (;;) {
                const long count = scenario::read_descriptor(descriptor, buffer, size);
                if (count >= 0) {
                    return scenario::Chunk{static_cast<std::size_t>(count), 0};
                }
                if (errno != EINTR) {
                    return scenario::Chunk{0, errno};
                }
            }
        });
    if (!scenario.failure.empty()) {
        return fail("cannot read " + name + ": " + scenario.failure);
    }
    scenario::FdOutput output_buffer(scenario::standard_output);
    std::ostream output(&output_buffer);
    const int status = scenario::replay(scenario.text, name, output, std::cerr);
    output.flush();
    if (output_buffer.error() != 0) {
        return fail(std::string("cannot write standard output: ") +
                    std::strerror(output_buffer.error()));
    }
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    // First: the usage message, too, must come out as its bytes.
    scenario::prepare_standard_streams();
    if (argc > 2) {
        std::cerr << "usage: sheet_replay [FILE]\n";
        return 2;
    }
    const std::string path = argc == 2 ? argv[1] : "-";
    const std::string name = path == "-" ? "standard input" : path;
    try {
        if (path == "-") {
            return replay_from(scenario::standard_input, name);
        }
        const scenario::OpenedFile file = scenario::open_for_reading(path);
        if (file.descriptor < 0) {
            return fail("cannot open " + path + ": " + std::strerror(file.error));
        }
        const int status = replay_from(file.descriptor, path);
        scenario::close_descriptor(file.descriptor);
        return status;
    } catch (const std::exception& error) {
        // Whatever the file held, the run ends with a status and a reason.
        return fail(name + ": " + error.what());
    }
}
