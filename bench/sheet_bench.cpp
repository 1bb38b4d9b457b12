// SPDX-License-Identifier: GPL-3.0-or-later
// How long the engine takes for what a user does most: CALCULATE, a keystroke that
// cascades down a column, a shaft weight fill, the number rules every step goes
// through, and a pasted text far longer than any cell should hold.
//
// Every operation runs inside the write that triggers it, on the window's thread, so
// each figure here is time the window cannot repaint.
//
// A benchmark that writes alternates between two texts: a write that leaves a text as
// it was returns at once, and would measure nothing but a string comparison.

#include "sheet.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using sheet::Button;
using sheet::ClubSheet;
using sheet::Column;
using sheet::Input;

// Every text and caption of a sheet, to check that a benchmark starts from the state it
// claims to.
std::vector<std::string> snapshot(const ClubSheet& club_sheet)
{
    std::vector<std::string> texts;
    for (const Column column : sheet::all_columns) {
        for (int row = 0; row < sheet::row_count; ++row) {
            texts.push_back(club_sheet.text(column, row));
        }
    }
    for (const Input input : sheet::all_inputs) {
        texts.push_back(club_sheet.text(input));
    }
    for (const Button button : sheet::all_buttons) {
        texts.push_back(club_sheet.caption(button));
    }
    return texts;
}

// Counts the texts a write really changed, to show in the report that the cascade a
// benchmark claims to run does run.
class ChangeCounter final : public sheet::SheetObserver {
public:
    void cell_changed(Column /*column*/, int /*row*/, std::string_view /*text*/) override
    {
        ++changes;
    }
    void input_changed(Input /*input*/, std::string_view /*text*/) override { ++changes; }
    void caption_changed(Button /*button*/, std::string_view /*caption*/) override { ++changes; }
    int changes = 0;
};

// Runs one untimed call on the sheet and records how many texts it changed as a counter.
template <typename Operation>
void count_changes(benchmark::State& state, ClubSheet& club_sheet, Operation operation)
{
    ChangeCounter counter;
    club_sheet.set_observer(&counter);
    operation();
    club_sheet.set_observer(nullptr);
    state.counters["texts_changed"] = counter.changes;
}

ClubSheet recalculated_sheet(sheet::ProgramBindings& bindings)
{
    ClubSheet club_sheet(bindings);
    sheet::recalculate(club_sheet);
    return club_sheet;
}

// The cost of a fresh sheet, to subtract from the next benchmark: pausing the timer
// around the construction would cost more than the construction itself.
void construct_default_sheet(benchmark::State& state)
{
    sheet::ProgramBindings bindings;
    for (auto _ : state) {
        ClubSheet club_sheet(bindings);
        benchmark::DoNotOptimize(club_sheet);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(construct_default_sheet);

// The first CALCULATE after start: the default shaft and head weights are not what
// the fills write, so every fill cascades and every result cell is written.
void construct_and_recalculate_default_sheet(benchmark::State& state)
{
    sheet::ProgramBindings bindings;
    {
        ClubSheet club_sheet(bindings);
        count_changes(state, club_sheet, [&] { sheet::recalculate(club_sheet); });
    }
    for (auto _ : state) {
        ClubSheet club_sheet(bindings);
        sheet::recalculate(club_sheet);
        benchmark::DoNotOptimize(club_sheet);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(construct_and_recalculate_default_sheet);

// CALCULATE pressed again: every step reads and formats as before, and every write
// finds its text already in place.
void recalculate_unchanged_sheet(benchmark::State& state)
{
    sheet::ProgramBindings bindings;
    ClubSheet club_sheet = recalculated_sheet(bindings);
    const std::vector<std::string> before = snapshot(club_sheet);
    count_changes(state, club_sheet, [&] { sheet::recalculate(club_sheet); });
    if (snapshot(club_sheet) != before) {
        state.SkipWithError("a second CALCULATE changed the sheet");
        return;
    }
    for (auto _ : state) {
        sheet::recalculate(club_sheet);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(recalculate_unchanged_sheet);

// The 1 iron's length typed over with the length fill ON: rows 1 to 11 all change, and
// each change reruns the fill nested inside the write, one level deeper per row.
void club_length_keystroke_length_fill_on(benchmark::State& state)
{
    sheet::ProgramBindings bindings;
    ClubSheet club_sheet = recalculated_sheet(bindings);
    count_changes(state, club_sheet, [&] { club_sheet.set_text(Column::Text1, 0, "41"); });
    constexpr std::array<std::string_view, 2> lengths = {"40", "41"};
    std::size_t next = 0;
    for (auto _ : state) {
        club_sheet.set_text(Column::Text1, 0, lengths[next]);
        next ^= 1U;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(club_length_keystroke_length_fill_on);

// The same keystroke with the length fill OFF: the write alone, for comparison.
void club_length_keystroke_length_fill_off(benchmark::State& state)
{
    sheet::ProgramBindings bindings;
    ClubSheet club_sheet = recalculated_sheet(bindings);
    sheet::toggle_fill_switch(club_sheet, Button::Command4);
    constexpr std::array<std::string_view, 2> lengths = {"40", "41"};
    std::size_t next = 0;
    for (auto _ : state) {
        club_sheet.set_text(Column::Text1, 0, lengths[next]);
        next ^= 1U;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(club_length_keystroke_length_fill_off);

constexpr std::array<std::string_view, 2> raw_shaft_weights = {"120", "121"};

// The raw shaft weight written alone (it recomputes grams_per_inch and nothing else),
// to subtract from the next benchmark.
void raw_shaft_weight_write(benchmark::State& state)
{
    sheet::ProgramBindings bindings;
    ClubSheet club_sheet = recalculated_sheet(bindings);
    std::size_t next = 0;
    for (auto _ : state) {
        club_sheet.set_text(Input::Text10, raw_shaft_weights[next]);
        next ^= 1U;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(raw_shaft_weight_write);

// A new raw shaft weight, then the fill: all twelve shaft weights change, each change
// nesting one more pass of the fill.
void raw_shaft_weight_write_and_shaft_weight_fill(benchmark::State& state)
{
    sheet::ProgramBindings bindings;
    ClubSheet club_sheet = recalculated_sheet(bindings);
    count_changes(state, club_sheet, [&] {
        club_sheet.set_text(Input::Text10, raw_shaft_weights[1]);
        sheet::fill_shaft_weights(club_sheet, 1);
    });
    std::size_t next = 0;
    for (auto _ : state) {
        club_sheet.set_text(Input::Text10, raw_shaft_weights[next]);
        sheet::fill_shaft_weights(club_sheet, 1);
        next ^= 1U;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(raw_shaft_weight_write_and_shaft_weight_fill);

// The fill over shaft weights that already agree with it: one pass, no write changes.
void shaft_weight_fill_unchanged(benchmark::State& state)
{
    sheet::ProgramBindings bindings;
    ClubSheet club_sheet = recalculated_sheet(bindings);
    count_changes(state, club_sheet, [&] { sheet::fill_shaft_weights(club_sheet, 1); });
    for (auto _ : state) {
        sheet::fill_shaft_weights(club_sheet, 1);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(shaft_weight_fill_unchanged);

using ReadingRule = std::optional<double> (*)(std::string_view);

void time_reading(benchmark::State& state, ReadingRule rule, std::string_view text)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(text);
        auto value = rule(text);
        benchmark::DoNotOptimize(value);
    }
}

void read_lenient_of(benchmark::State& state, std::string_view text)
{
    time_reading(state, sheet::read_lenient, text);
}
BENCHMARK_CAPTURE(read_lenient_of, club_length, std::string_view("39.5"));
BENCHMARK_CAPTURE(read_lenient_of, no_leading_zero, std::string_view("-.5"));
BENCHMARK_CAPTURE(read_lenient_of, fifteen_digits, std::string_view("428837.333333333"));
BENCHMARK_CAPTURE(read_lenient_of, blanks_around, std::string_view(" 39.5 "));
BENCHMARK_CAPTURE(read_lenient_of, unit_behind, std::string_view("38in"));

void read_strict_of(benchmark::State& state, std::string_view text)
{
    time_reading(state, sheet::read_strict, text);
}
BENCHMARK_CAPTURE(read_strict_of, club_length, std::string_view("39.5"));
BENCHMARK_CAPTURE(read_strict_of, no_leading_zero, std::string_view("-.5"));
BENCHMARK_CAPTURE(read_strict_of, fifteen_digits, std::string_view("428837.333333333"));
BENCHMARK_CAPTURE(read_strict_of, blanks_around, std::string_view(" 39.5 "));

template <typename Number> void format_plain_of(benchmark::State& state, Number value)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        std::string text = sheet::format_plain(value);
        benchmark::DoNotOptimize(text);
    }
}

void format_plain_of_double(benchmark::State& state, double value)
{
    format_plain_of(state, value);
}
BENCHMARK_CAPTURE(format_plain_of_double, moi, 428837.33333333331);
BENCHMARK_CAPTURE(format_plain_of_double, club_length, 39.5);

void format_plain_of_single(benchmark::State& state, float value)
{
    format_plain_of(state, value);
}
BENCHMARK_CAPTURE(format_plain_of_single, shaft_weight, 117.07f);

void format_signed_of(benchmark::State& state, float value)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        std::string text = sheet::format_signed(value);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK_CAPTURE(format_signed_of, swing_weight_points, 9.2f);

constexpr std::size_t long_text_length = 100'000;

std::string repeated(char c)
{
    return std::string(long_text_length, c);
}

// A length with 99,997 zeros after its point: it reads as 40 or 41, so the whole length
// cascade runs and every one of its passes reads the long text again.
std::string long_length(std::string_view whole)
{
    std::string text(whole);
    text += '.';
    text.resize(long_text_length, '0');
    return text;
}

// Writes two texts in turn into a cell; the length fill is ON.
void long_text_into_club_length(benchmark::State& state, const std::string& first,
                                const std::string& second)
{
    sheet::ProgramBindings bindings;
    ClubSheet club_sheet = recalculated_sheet(bindings);
    club_sheet.set_text(Column::Text1, 0, first);
    count_changes(state, club_sheet, [&] { club_sheet.set_text(Column::Text1, 0, second); });
    bool write_first = true;
    for (auto _ : state) {
        club_sheet.set_text(Column::Text1, 0, write_first ? first : second);
        write_first = !write_first;
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(long_text_length));
}

// Digits only: far beyond the double range, so the 2 iron's length cannot be formed and
// is left empty both times; the cascade stops after one pass.
void long_digits_into_club_length(benchmark::State& state)
{
    long_text_into_club_length(state, repeated('1'), repeated('2'));
}
BENCHMARK(long_digits_into_club_length);

// A number in range written with a long run of zeros: the full length cascade.
void long_number_in_range_into_club_length(benchmark::State& state)
{
    long_text_into_club_length(state, long_length("40"), long_length("41"));
}
BENCHMARK(long_number_in_range_into_club_length);

// Letters only: read as 0, so the column below does not change between the two texts.
void long_letters_into_club_length(benchmark::State& state)
{
    long_text_into_club_length(state, repeated('a'), repeated('b'));
}
BENCHMARK(long_letters_into_club_length);

void long_text_into_input(benchmark::State& state, Input input, const std::string& first,
                          const std::string& second)
{
    sheet::ProgramBindings bindings;
    ClubSheet club_sheet = recalculated_sheet(bindings);
    club_sheet.set_text(input, first);
    count_changes(state, club_sheet, [&] { club_sheet.set_text(input, second); });
    bool write_first = true;
    for (auto _ : state) {
        club_sheet.set_text(input, write_first ? first : second);
        write_first = !write_first;
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(long_text_length));
}

// The raw shaft weight: read once, for grams_per_inch.
void long_digits_into_raw_shaft_weight(benchmark::State& state)
{
    long_text_into_input(state, Input::Text10, repeated('1'), repeated('2'));
}
BENCHMARK(long_digits_into_raw_shaft_weight);

// The grip weight input: copied as text into all twelve grip cells, each copy a change
// that reruns the copy of the first grip nested inside it.
void long_letters_into_grip_weight(benchmark::State& state)
{
    long_text_into_input(state, Input::Text15, repeated('a'), repeated('b'));
}
BENCHMARK(long_letters_into_grip_weight);

}  // namespace

BENCHMARK_MAIN();
