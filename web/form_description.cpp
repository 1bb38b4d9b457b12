// SPDX-License-Identifier: GPL-3.0-or-later
#include "page_engine.h"

#include "bindings.h"
#include "form_layout.h"
#include "json_text.h"

#include <cstdio>
#include <string_view>
#include <variant>

namespace web {

namespace {

using layout::main_form::CellRun;
using sheet::Button;
using sheet::Column;
using sheet::Input;

// A CSS pixel is 1/96 inch, the desktop's pixel at its usual 96 dpi.
constexpr double css_pixels_per_inch = 96.0;

// Writes one JSON object, member by member.
class JsonObject {
public:
    explicit JsonObject(std::string& out) : out_(out) { out_ += '{'; }
    // The closing brace is written on destruction, so an inner object or array must be gone before
    // its parent gets another member. Temporaries end with their statement; named ones need a
    // block of their own.
    ~JsonObject() { out_ += '}'; }
    JsonObject(const JsonObject&) = delete;
    JsonObject& operator=(const JsonObject&) = delete;

    JsonObject& text(std::string_view name, std::string_view value)
    {
        key(name);
        out_ += text_formats::write_json_string(value);
        return *this;
    }
    // Seventeen significant digits bring any finite double back unchanged, and small whole numbers
    // such as slots still come out plain: 27 is written as 27. The longest finite result has 24
    // characters, so the buffer is large enough.
    JsonObject& number(std::string_view name, double value)
    {
        key(name);
        char digits[32];
        std::snprintf(digits, sizeof digits, "%.17g", value);
        out_ += digits;
        return *this;
    }
    // Written as left, top, width and height. A twip is 1/1440 inch, so at 96 pixels to the inch
    // 15 twips make one pixel.
    JsonObject& rect(std::string_view name, layout::TwipRect place)
    {
        const layout::PixelRect pixels = layout::pixel_rect(place, css_pixels_per_inch);
        key(name);
        out_ += '[' + std::to_string(pixels.left) + ',' + std::to_string(pixels.top) + ',' +
                std::to_string(pixels.width) + ',' + std::to_string(pixels.height) + ']';
        return *this;
    }
    JsonObject& colour(std::string_view name, layout::Colour colour)
    {
        // Room for the mark, six hex digits and the closing null. Red 255, green 128 and blue 0
        // give #ff8000.
        char hex[8];
        std::snprintf(hex, sizeof hex, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
        return text(name, hex);
    }
    JsonObject& face(std::string_view name, layout::Typeface face)
    {
        key(name);
        // This temporary writes into the same string and closes its brace at the end of the
        // statement, before the caller can chain another member.
        JsonObject(out_)
            .text("family", face.family)
            .number("points", face.points)
            .text("standIn", face.stand_in)
            .text("kind", face.kind);
        return *this;
    }
    // The member's value is written by the caller, right after.
    std::string& key(std::string_view name)
    {
        // The last character tells whether this is the first member: only a just opened object
        // ends in '{'. A text value that ends in a brace does not mislead it, because its closing
        // quote comes after. The constructor wrote the opening brace, so the string is never empty
        // here.
        if (out_.back() != '{') {
            out_ += ',';
        }
        out_ += text_formats::write_json_string(name);
        out_ += ':';
        return out_;
    }

private:
    std::string& out_;
};

// Writes the elements of a JSON array one after another.
class JsonArray {
public:
    explicit JsonArray(std::string& out) : out_(out) { out_ += '['; }
    ~JsonArray() { out_ += ']'; }
    JsonArray(const JsonArray&) = delete;
    JsonArray& operator=(const JsonArray&) = delete;

    // Writes the comma where one is due and hands back the string for the caller to write exactly
    // one element. The test for '[' works as the one for '{' does in key().
    std::string& next()
    {
        if (out_.back() != '[') {
            out_ += ',';
        }
        return out_;
    }
    void text(std::string_view value) { next() += text_formats::write_json_string(value); }

private:
    std::string& out_;
};

// A label gets no slot, unlike boxes and buttons, since its caption is not among the texts that
// change.
void write_label(JsonArray& controls, std::string_view id, std::string_view caption,
                 layout::TwipRect place, layout::Colour background, layout::Colour text)
{
    JsonObject(controls.next())
        .text("kind", "label")
        .text("id", id)
        .text("caption", caption)
        .rect("rect", place)
        .colour("background", background)
        .colour("colour", text);
}

void write_controls(JsonArray& controls, const sheet::ClubSheet& sheet)
{
    namespace form = layout::main_form;
    // Back to front, as the desktop builds them: the row labels lie beneath the cells of
    // their row, and the input labels beneath the edge of their box.
    for (int row = 0; row < sheet::row_count; ++row) {
        write_label(controls, sheet::row_label_object_name(row), sheet::ClubSheet::row_label(row),
                    form::row_label(row), form::row_label_background, form::row_label_text);
    }
    for (const Column column : sheet::all_columns) {
        write_label(controls, sheet::header_object_name(column),
                    sheet::ClubSheet::column_header(column), form::column_header(column),
                    form::cell_background, form::text_colour);
        for (int row = 0; row < sheet::row_count; ++row) {
            // A cell has no label of its own to point to, so its name is put together from the
            // row's label and the column's header.
            const std::string name = std::string(sheet::ClubSheet::row_label(row)) + ' ' +
                                     std::string(sheet::ClubSheet::column_header(column));
            JsonObject(controls.next())
                .text("kind", "box")
                .text("id", sheet::cell_object_name(column, row))
                .number("slot", slot(column, row))
                .text("text", sheet.text(column, row))
                .text("name", name)
                .rect("rect", form::cell(column, row))
                .colour("background", form::cell_background);
        }
    }
    for (const Input input : sheet::all_inputs) {
        write_label(controls, sheet::input_label_object_name(input),
                    sheet::ClubSheet::input_label(input), form::input_label(input),
                    form::cell_background, form::text_colour);
    }
    // A second loop, so that all input labels come before the first input box in the stacking
    // order. The "label" member holds the label's object name, the same string that write_label()
    // wrote as its id.
    for (const Input input : sheet::all_inputs) {
        JsonObject(controls.next())
            .text("kind", "box")
            .text("id", sheet::control_name(input))
            .number("slot", slot(input))
            .text("text", sheet.text(input))
            .text("label", sheet::input_label_object_name(input))
            .rect("rect", form::input(input))
            .colour("background", form::input_background);
    }
    for (const Button button : sheet::all_buttons) {
        JsonObject(controls.next())
            .text("kind", "button")
            .text("id", sheet::control_name(button))
            .number("slot", slot(button))
            .text("text", sheet.caption(button))
            .text("description", form::button_description(button))
            .rect("rect", form::button(button))
            .colour("background", form::button_background(button))
            .face("face", form::button_face(button));
    }
}

// Lists controls by the object names that write_controls() gives as ids, so both must take them
// from the same functions.
void write_tab_order(JsonArray& order)
{
    for (const layout::main_form::TabStop& stop : layout::main_form::tab_order) {
        if (const auto* cells = std::get_if<CellRun>(&stop)) {
            // Both ends belong to the run: rows 3 to 5 give three stops.
            for (int row = cells->first_row; row <= cells->last_row; ++row) {
                order.text(sheet::cell_object_name(cells->column, row));
            }
        } else if (const auto* input = std::get_if<Input>(&stop)) {
            order.text(sheet::control_name(*input));
        } else {
            order.text(sheet::control_name(std::get<Button>(stop)));
        }
    }
}

// Fills an object the caller has opened and will close, so nothing here writes its outer braces.
void write_about(JsonObject& about)
{
    namespace form = layout::about_form;
    about.text("id", form::object_name)
        .text("title", form::title)
        .rect("rect", {0, 0, form::client_width, form::client_height})
        .rect("place", {form::screen_left, form::screen_top, 0, 0})
        .colour("background", form::background)
        .colour("colour", form::text_colour)
        .face("face", form::face);
    {
        // The block ends the array before "done" is written. Without it, the closing bracket would
        // come at the end of the function, after the "done" object.
        JsonArray lines(about.key("lines"));
        for (const std::string_view line : form::credit_lines) {
            lines.text(line);
        }
    }
    JsonObject(about.key("done"))
        .text("id", form::done_object_name)
        .text("caption", form::done_caption)
        .rect("rect", form::done_button);
}

}  // namespace

// Takes the texts as they are at the time of the call. korvane_form() keeps its first result, so
// later changes reach the page through the slots, not through this description.
std::string form_description(const sheet::ClubSheet& sheet)
{
    namespace form = layout::main_form;
    std::string out;
    {
        // The block destroys the window, and so writes the last brace, before the string is
        // returned; otherwise the brace could be added after the result was already taken.
        JsonObject window(out);
        window.text("id", form::object_name)
            .text("title", form::title)
            .rect("client", {0, 0, form::client_width, form::client_height})
            .colour("background", form::background)
            .colour("controlFace", form::control_face)
            .colour("text", form::text_colour)
            .face("face", form::window_face)
            .number("typedLengthLimit", form::typed_length_limit);
        {
            // The menu, controls and tab order each have a block, so that each bracket is closed
            // before the window's next key.
            JsonArray menu(window.key("menu"));
            for (const form::MenuCommand& command : form::menu_commands) {
                JsonObject(menu.next())
                    .text("id", command.object_name)
                    .text("caption", command.caption);
            }
        }
        {
            JsonArray controls(window.key("controls"));
            write_controls(controls, sheet);
        }
        {
            JsonArray order(window.key("tabOrder"));
            write_tab_order(order);
        }
        // Needs no block, being the last member: it is destroyed before the window, so the inner
        // brace is written first.
        JsonObject about(window.key("about"));
        write_about(about);
    }
    return out;
}

}  // namespace web
