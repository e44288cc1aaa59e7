/*
 * Replays console output into a grid of cells, so tests can compare what a user would see instead
 * of raw bytes. feed sends each character either to put, which writes at the cursor and advances
 * it, or to applyEscape, which moves the cursor or clears cells. Grid and cursor persist between
 * calls, so later output can overwrite earlier output as on a real terminal. Unknown sequences
 * throw, which makes a test fail rather than pass on a wrong picture.
 */
#pragma once

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>
#include <vector>

// A minimal terminal for tests: replays the output of the console code and keeps the resulting screen.
// Knows exactly the sequences the console code writes; anything else is a test failure.
// The screen grows downwards without limit, so nothing scrolls away.
class TerminalScreen
{
public:
    // Output may come in several calls, but a sequence or multi-byte character must be complete
    // within one call, as no partial input is carried over.
    void feed(std::string const& output)
    {
        for (size_t i = 0; i < output.size();) {
            if (output[i] == '\x1b') {
                i = applyEscape(output, i);
            } else if (output[i] == '\r') {
                _column = 0;
                ++i;
            } else if (output[i] == '\n') {
                // A line feed also returns to column 0, as terminals show it with the usual output
                // processing.
                ++_row;
                _column = 0;
                ++i;
            } else {
                size_t length = codePointLength(static_cast<unsigned char>(output[i]));
                put(output.substr(i, length));
                i += length;
            }
        }
    }

    // Screen lines up to the last non-empty one, trailing blanks removed.
    std::vector<std::string> lines() const
    {
        std::vector<std::string> result;
        for (auto const& cells : _cells) {
            std::string line;
            for (auto const& cell : cells) {
                line += cell;
            }
            // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
            // row is erased.
            line.erase(line.find_last_not_of(' ') + 1);
            result.emplace_back(line);
        }
        while (!result.empty() && result.back().empty()) {
            result.pop_back();
        }
        return result;
    }

    int cursorRow() const { return _row; }
    int cursorColumn() const { return _column; }
    bool isCursorVisible() const { return _cursorVisible; }

private:
    // The lead byte of a UTF-8 character tells its length: 0xe2, which starts a block character,
    // gives 3, and 0xc3, which starts ä, gives 2.
    static size_t codePointLength(unsigned char leadByte)
    {
        if (leadByte >= 0xf0) {
            return 4;
        }
        if (leadByte >= 0xe0) {
            return 3;
        }
        if (leadByte >= 0xc0) {
            return 2;
        }
        return 1;
    }

    // Cursor movement only changes _row, so the row is created here on first use. The reference is
    // good only until _cells is resized again.
    std::vector<std::string>& rowCells()
    {
        if (_cells.size() <= static_cast<size_t>(_row)) {
            _cells.resize(_row + 1);
        }
        return _cells[_row];
    }

    void put(std::string const& character)
    {
        auto& cells = rowCells();
        // Writing beyond the end of a row fills the gap with blanks. There is no right margin, so
        // long lines never wrap.
        if (cells.size() <= static_cast<size_t>(_column)) {
            cells.resize(_column + 1, " ");
        }
        cells[_column++] = character;
    }

    // Handles one sequence starting at the escape byte and returns the index just behind its final
    // letter, where feed continues.
    size_t applyEscape(std::string const& output, size_t start)
    {
        if (start + 1 >= output.size() || output[start + 1] != '[') {
            throw std::runtime_error("unexpected escape sequence");
        }
        size_t end = start + 2;
        // Digits, semicolons and the question mark are parameters; the first letter ends the
        // sequence and names the command.
        while (end < output.size() && !std::isalpha(static_cast<unsigned char>(output[end]))) {
            ++end;
        }
        if (end == output.size()) {
            throw std::runtime_error("unterminated escape sequence");
        }
        auto parameters = output.substr(start + 2, end - start - 2);
        auto command = output[end];
        // Colours take no cell and are dropped.
        if (command == 'm') {
        } else if (command == 'F') {
            // Moving up stops at the top row. A missing number makes std::stoi throw, so that form
            // is rejected as well.
            _row = std::max(0, _row - std::stoi(parameters));
            _column = 0;
        } else if (command == 'E') {
            _row += std::stoi(parameters);
            _column = 0;
        } else if (command == 'J' && parameters == "0") {
            // Clears from the cursor on: first the rest of this row, which also makes sure the row
            // exists, then the rows below.
            clearToEndOfLine();
            if (_cells.size() > static_cast<size_t>(_row + 1)) {
                _cells.resize(_row + 1);
            }
        } else if (command == 'K' && parameters == "0") {
            clearToEndOfLine();
        } else if ((command == 'l' || command == 'h') && parameters == "?25") {
            _cursorVisible = command == 'h';
        } else {
            throw std::runtime_error("unexpected escape sequence " + parameters + command);
        }
        return end + 1;
    }

    // Cells left of the cursor stay; at column 0 the row becomes empty.
    void clearToEndOfLine()
    {
        auto& cells = rowCells();
        if (cells.size() > static_cast<size_t>(_column)) {
            cells.resize(_column);
        }
    }

    // One string per cell holds a whole character, so the index in a row equals the screen column
    // whatever the byte length.
    std::vector<std::vector<std::string>> _cells;
    int _row = 0;
    int _column = 0;
    bool _cursorVisible = true;
};
