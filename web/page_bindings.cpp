// SPDX-License-Identifier: GPL-3.0-or-later
// The functions the page's script calls (page_engine.h says how the page uses them).
// Texts cross as UTF-8 bytes in the module's memory: the page writes an edit's text
// into the buffer korvane_text_buffer() gives, and reads a slot's text from where
// korvane_text() points, korvane_text_length() bytes long.

#include "page_engine.h"

#include "bindings.h"

#include <emscripten/emscripten.h>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

using sheet::Button;
using sheet::Column;
using sheet::Input;

// Notes every slot whose text changed, once, in the order of their first change.
class ChangedSlots final : public sheet::SheetObserver {
public:
    void cell_changed(Column column, int row, std::string_view /*text*/) override
    {
        note(web::slot(column, row));
    }
    void input_changed(Input input, std::string_view /*text*/) override { note(web::slot(input)); }
    void caption_changed(Button button, std::string_view /*caption*/) override
    {
        note(web::slot(button));
    }

    [[nodiscard]] const std::vector<int>& slots() const { return slots_; }
    void forget()
    {
        for (const int slot : slots_) {
            noted_[static_cast<std::size_t>(slot)] = false;
        }
        slots_.clear();
    }

private:
    void note(int slot)
    {
        if (!noted_[static_cast<std::size_t>(slot)]) {
            noted_[static_cast<std::size_t>(slot)] = true;
            slots_.push_back(slot);
        }
    }

    std::array<bool, web::slot_count> noted_{};
    std::vector<int> slots_;
};

struct Page {
    sheet::ProgramBindings bindings;
    sheet::ClubSheet sheet{bindings};
    ChangedSlots changed;
    std::string incoming;

    Page() { sheet.set_observer(&changed); }
};

Page& page()
{
    static const std::unique_ptr<Page> the_page = std::make_unique<Page>();
    return *the_page;
}

// What a slot names: a cell, an input or a button; nothing outside the slots.
using Control = std::variant<sheet::CellAt, Input, Button>;

std::optional<Control> control_at(int slot)
{
    if (slot < 0 || slot >= web::slot_count) {
        return std::nullopt;
    }
    if (slot < web::first_input_slot) {
        return sheet::CellAt{sheet::all_columns[static_cast<std::size_t>(slot / sheet::row_count)],
                             slot % sheet::row_count};
    }
    if (slot < web::first_button_slot) {
        return sheet::all_inputs[static_cast<std::size_t>(slot - web::first_input_slot)];
    }
    return sheet::all_buttons[static_cast<std::size_t>(slot - web::first_button_slot)];
}

const std::string& control_text(const sheet::ClubSheet& sheet, const Control& control)
{
    if (const auto* cell = std::get_if<sheet::CellAt>(&control)) {
        return sheet.text(cell->column, cell->row);
    }
    if (const auto* input = std::get_if<Input>(&control)) {
        return sheet.text(*input);
    }
    return sheet.caption(std::get<Button>(control));
}

// The slot's text as the sheet holds it now; the empty text for no slot.
const std::string& slot_text(int slot)
{
    static const std::string none;
    const std::optional<Control> control = control_at(slot);
    return control ? control_text(page().sheet, *control) : none;
}

}  // namespace

extern "C" {

// Room for an edit's text of `length` bytes, which the next korvane_edit() takes.
EMSCRIPTEN_KEEPALIVE char* korvane_text_buffer(std::size_t length)
{
    std::string& incoming = page().incoming;
    incoming.resize(length);
    return incoming.data();
}

// The user changed the box of this slot to the text in the buffer: the sheet takes it
// whole and runs what the box's change runs, to its end.
EMSCRIPTEN_KEEPALIVE void korvane_edit(int slot, std::size_t length)
{
    Page& the_page = page();
    const std::optional<Control> control = control_at(slot);
    if (!control || length > the_page.incoming.size()) {
        return;
    }
    const std::string_view text(the_page.incoming.data(), length);
    if (const auto* cell = std::get_if<sheet::CellAt>(&*control)) {
        the_page.sheet.set_text(cell->column, cell->row, text);
    } else if (const auto* input = std::get_if<Input>(&*control)) {
        the_page.sheet.set_text(*input, text);
    }
}

// A click on the button of this slot.
EMSCRIPTEN_KEEPALIVE void korvane_press(int slot)
{
    const std::optional<Control> control = control_at(slot);
    if (const auto* button = control ? std::get_if<Button>(&*control) : nullptr) {
        sheet::press(page().sheet, *button);
    }
}

// The slots changed since the page last forgot them, each once.
EMSCRIPTEN_KEEPALIVE int korvane_changed_count()
{
    return static_cast<int>(page().changed.slots().size());
}

EMSCRIPTEN_KEEPALIVE int korvane_changed_slot(int index)
{
    const std::vector<int>& slots = page().changed.slots();
    return index >= 0 && static_cast<std::size_t>(index) < slots.size()
               ? slots[static_cast<std::size_t>(index)]
               : -1;
}

EMSCRIPTEN_KEEPALIVE void korvane_forget_changes()
{
    page().changed.forget();
}

// A slot's text as the sheet holds it now.
EMSCRIPTEN_KEEPALIVE const char* korvane_text(int slot)
{
    return slot_text(slot).data();
}

EMSCRIPTEN_KEEPALIVE std::size_t korvane_text_length(int slot)
{
    return slot_text(slot).size();
}

}  // extern "C"
