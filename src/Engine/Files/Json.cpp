/*
 * Sorted and insertion-ordered values share one pair of templates here, so both kinds parse, fail
 * and print alike. Parser exceptions stop in ParseInto, which turns them into a code and, on
 * request, a message with its line.
 */
#include "Engine/Files/Json.h"

#include <algorithm>

namespace Engine {

namespace {
template <class J>
ErrorCode ParseInto(std::string_view text, J& out, Json::ParseFailure* failure) {
    try {
        out = J::parse(text.begin(), text.end());
        return ErrorCode::Ok;
    } catch (const nlohmann::json::parse_error& e) {
        if (failure) {
            // e.byte is the 1-based position of the character that failed.
            const std::size_t at = std::min<std::size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
            failure->line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
            std::string message = e.what();
            if (const std::size_t close = message.find("] "); message.starts_with("[json.exception") && close != std::string::npos)
                message.erase(0, close + 2);
            failure->message = std::move(message);
        }
    } catch (const std::exception& e) {
        // No position is known here, so the line is 0.
        if (failure) *failure = {e.what(), 0};
    }
    // A failed parse leaves null, not the caller's earlier value.
    out = J();
    return ErrorCode::ParseError;
}

template <class J>
std::string WriteFrom(const J& value, int indent) {
    return value.dump(indent < 0 ? -1 : indent, ' ', false, J::error_handler_t::replace);
}
} // namespace

ErrorCode Json::Parse(std::string_view text, nlohmann::json& out, ParseFailure* failure) { return ParseInto(text, out, failure); }
ErrorCode Json::Parse(std::string_view text, nlohmann::ordered_json& out, ParseFailure* failure) {
    return ParseInto(text, out, failure);
}

std::string Json::Write(const nlohmann::json& value, int indent) { return WriteFrom(value, indent); }
std::string Json::Write(const nlohmann::ordered_json& value, int indent) { return WriteFrom(value, indent); }

} // namespace Engine
