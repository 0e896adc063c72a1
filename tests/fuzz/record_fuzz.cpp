// The record parser over any text, as a shared link brings it from anywhere:
// it either names what is wrong or gives a record, and a record it gives is
// written back as a line that reads as the same record, of at most the
// longest line, with no blank inside a field and no '#' (which would make
// it a link). Its moves, played from the start, keep the position
// consistent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "game/record.h"

using namespace vintorla;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = parseRecordOrLink(text);
    if (const auto* wrong = std::get_if<std::string>(&parsed)) {
        if (!wrong->starts_with("record: ")) std::abort();
        return 0;
    }
    const GameRecord& record = std::get<GameRecord>(parsed);
    RecordLine line{};
    const std::string_view written = writeRecordLine(record, line);
    if (written.size() > RECORD_LINE_LIMIT) std::abort();
    std::size_t blanks = 0;
    for (char ch : written) {
        if (ch < '!' || ch > '~') {
            if (ch != ' ') std::abort();
            ++blanks;
        }
    }
    if (blanks != RECORD_FIELDS - 1 || written.find('#') != std::string_view::npos) std::abort();
    const auto again = parseRecordLine(written);
    if (!std::holds_alternative<GameRecord>(again) || !(std::get<GameRecord>(again) == record)) std::abort();
    Position position;
    for (std::size_t i = 0; i < record.moveCount; ++i) {
        dropPiece(position, record.moves[i], record.playerOf(i));
        if (!position.isConsistent()) std::abort();
    }
    return 0;
}
