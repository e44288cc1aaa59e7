/*
 * Collects an answer from text of its own and shared pieces, with the byte count kept in step at
 * each append. The rvalue-only takePieces and toString end its use, as they move parts out.
 */
#include "McpAnswerText.h"

McpAnswerText::McpAnswerText(std::string text)
{
    _sizeBytes = text.size();
    _parts.emplace_back(std::move(text));
}

void McpAnswerText::append(std::string_view text)
{
    // A shared piece is const and may belong to other answers too, so text that follows one starts
    // a new string part.
    if (_parts.empty() || !std::holds_alternative<std::string>(_parts.back())) {
        _parts.emplace_back(std::string());
    }
    std::get<std::string>(_parts.back()) += text;
    _sizeBytes += text.size();
}

void McpAnswerText::append(Piece piece)
{
    // An empty piece would only split the text around it into two parts.
    if (piece->empty()) {
        return;
    }
    _sizeBytes += piece->size();
    _parts.emplace_back(std::move(piece));
}

void McpAnswerText::append(McpAnswerText&& other)
{
    for (auto& part : other._parts) {
        if (auto const* text = std::get_if<std::string>(&part)) {
            append(std::string_view(*text));
        } else {
            append(std::get<Piece>(std::move(part)));
        }
    }
    // The moved-from parts are still in the list, so other is reset to match a size of zero.
    other = McpAnswerText();
}

std::vector<McpAnswerText::Piece> McpAnswerText::takePieces() &&
{
    std::vector<Piece> result;
    result.reserve(_parts.size());
    for (auto& part : _parts) {
        if (auto* text = std::get_if<std::string>(&part)) {
            result.emplace_back(std::make_shared<std::string const>(std::move(*text)));
        } else {
            result.emplace_back(std::get<Piece>(std::move(part)));
        }
    }
    return result;
}

std::string McpAnswerText::toString() &&
{
    // A single text of its own moves out without a copy.
    if (_parts.size() == 1 && std::holds_alternative<std::string>(_parts.front())) {
        return std::get<std::string>(std::move(_parts.front()));
    }
    std::string result;
    result.reserve(_sizeBytes);
    for (auto const& part : _parts) {
        if (auto const* text = std::get_if<std::string>(&part)) {
            result += *text;
        } else {
            result += *std::get<Piece>(part);
        }
    }
    return result;
}
