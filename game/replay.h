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

// Record `number` of the file at `path` (1 the first; 0 the last): each
// line that is not blank is one record, written as a line or as a link.
// What is wrong otherwise, in one line: the file cannot be read, holds no
// such record, or the record is bad.
std::variant<GameRecord, std::string> loadRecord(const char* path, int number);

// What the human types to play the record: Enter at the title, the level,
// "no" when the computer opened (else "si"), then each of its columns.
std::string replayInput(const GameRecord& record);

// The seed file as the recorded game found it.
void fillSeedFile(const GameRecord& record, MemoryFile& file);

// Where the game played parts from the record, in one line; none when every
// move and the result are the recorded ones.
std::optional<std::string> replayDifference(const GameRecord& recorded, const GameRecorder& played);
