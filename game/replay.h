// A recorded game played again through the real game: its seed file held in
// memory, its human columns typed for it, and the computer's moves and the
// result checked against the record.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "console/seed_channel.h"
#include "game/record.h"
#include "game/recorder.h"

namespace vintorla {

// The longest line a record file may hold, line end excluded: room for the
// longest record's line (RECORD_LINE_LIMIT, some 12 KiB) as a link, each of
// its bytes encoded in at most three, behind an address. A longer line is
// no record, and the file is read no further.
inline constexpr std::size_t RECORD_FILE_LINE_LIMIT = 65536;
static_assert(RECORD_FILE_LINE_LIMIT >= 3 * RECORD_LINE_LIMIT + 2048);

// Record `number` of the file at `path` (1 the first; 0 the last): each
// line that is not blank is one record, written as a line or as a link.
// A UTF-8 byte order mark before the first line is passed over. The file
// is read up to record `number` (to its end for the last), as lines of at
// most RECORD_FILE_LINE_LIMIT bytes; a device is refused unread. What is
// wrong otherwise, in one line: the file cannot be read, holds a line too
// long, holds no such record, or the record is bad.
std::variant<GameRecord, std::string> loadRecord(const char* path, int number);

// What the human types to play the record: Enter at the title, the level,
// "no" when the computer opened (else "si"), then each of its columns.
std::string replayInput(const GameRecord& record);

// The seed file as the recorded game found it.
void fillSeedFile(const GameRecord& record, MemoryFile& file);

// Where the game played parts from the record, in one line; none when every
// move and the result are the recorded ones.
std::optional<std::string> replayDifference(const GameRecord& recorded, const GameRecorder& played);

}  // namespace vintorla
