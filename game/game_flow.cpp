#include "game/game_flow.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <optional>
#include <string_view>

#include "board/four_in_row.h"
#include "game/advice.h"
#include "game/board_text.h"
#include "game/dialogue.h"
#include "game/events.h"
#include "game/random_column.h"
#include "game/run.h"
#include "opponent/pipeline.h"

namespace vintorla {

namespace {

void writeEmptyRecords(Console& console, int count) {
    for (int i = 0; i < count; ++i) writeRecord(console, {});
}

bool boardIsFull(const GameState& game) {
    for (int c = 1; c <= BOARD_COLUMNS; ++c) {
        if (heightOf(game.position, c) != BOARD_ROWS) return false;
    }
    return true;
}

const Dialogue& dialogueOf(const Run& run) { return dialogueIn(run.settings.language); }

Player playerOf(const Run& run, Side side) { return run.players[indexOf(side)]; }

// The events, for whoever listens.
void ask(Run& run, Question question) {
    if (run.listener != nullptr) run.listener->asked(question);
}

void tellDropped(Run& run, Side side, int c) {
    if (run.listener != nullptr) run.listener->dropped(side, c, heightOf(run.game.position, c));
}

void tellEnd(Run& run, Ending ending) {
    if (run.listener == nullptr) return;
    FourCells four{};
    const Side winner = ending == Ending::HumanWon ? Side::Human : Side::Computer;
    const bool won = ending == Ending::HumanWon || ending == Ending::ComputerWon;
    if (won && findFourCells(piecesOf(run.game.position, winner), four)) {
        run.listener->ended(ending, four);
    } else {
        run.listener->ended(ending, {});
    }
}

// The run was stopped at a read or by the seed file: nothing more follows.
void stopped(Run& run) { tellEnd(run, Ending::EndOfInput); }

// A piece of either side has dropped into column c: each side's flags for
// it are cleared.
void clearFlagsOfBothSides(Run& run, int c) {
    clearColumnFlags(run.computer, c);
    clearColumnFlags(run.human, c);
}

// The hint and the reason are worked out for their line or for the listener.
bool hinting(const Run& run) { return run.settings.hint || run.settings.adviceToListener; }
bool explaining(const Run& run) { return run.settings.why || run.settings.adviceToListener; }

// --hint, once a turn of the person at the console, just before the column
// prompt. The side's state for it is kept as the computer's is: a turn
// counted, the other side's last column (0 before its first), the flags
// cleared at each drop.
void writeHint(Run& run, Side side) {
    SideState& state = stateOf(run, side);
    state.turns += 1;
    state.opponentLastColumn = run.game.lastColumns[indexOf(other(side))];
    const Column column = hintedColumn(run.game.position, side, state);
    const Dialogue& says = dialogueOf(run);
    // The line with --hint only; a listener hears the hint either way.
    if (run.settings.hint && column == 0) {
        writeRecord(run.console, {says.noHint});
    } else if (run.settings.hint) {
        const char digit = static_cast<char>('0' + column);
        writeRecord(run.console, {says.hint, " ", std::string_view(&digit, 1)});
    }
    if (run.listener != nullptr) run.listener->hinted(column);
}

// --hint=best, once a turn at the console, just before the column prompt:
// the solver's best column for the side and what it leads to.
void writeBestHint(Run& run, Side side) {
    int score = 0;
    const Column column = run.perfectHint(run.game.position, side, score);
    const Dialogue& says = dialogueOf(run);
    const char digit = static_cast<char>('0' + column);
    const std::string_view outcome = score > 0 ? says.bestWins : score < 0 ? says.bestLoses : says.bestDraws;
    writeRecord(run.console, {says.hint, " ", std::string_view(&digit, 1), " ", outcome});
}

// --why, just after the computer's piece has dropped, before anything else
// written for its move.
void writeReason(Run& run, Reason reason) {
    if (run.settings.why) writeRecord(run.console, {dialogueOf(run).reasons[static_cast<std::size_t>(reason)]});
    if (run.listener != nullptr) run.listener->explained(reason);
}

// The rule test after a move, with its announcement: the win of the person
// at the console is one record, the computer's is followed by an empty
// record. True: the side has won.
bool testForFour(Run& run, Side side) {
    if (!hasFourInRow(side, run.game.position)) return false;
    const Dialogue& says = dialogueOf(run);
    if (playerOf(run, side) == Player::ConsoleHuman) {
        writeRecord(run.console, {says.humanWins});
    } else {
        writeRecord(run.console, {says.computerWins});
        writeRecord(run.console, {});
    }
    return true;
}

// Start-up, the pause and the level question. False: the run has ended.
bool startUp(Run& run) {
    Console& console = run.console;
    GameState& game = run.game;
    const Dialogue& says = dialogueOf(run);
    writeEmptyRecords(console, 10);
    writeRecord(console, {says.producer});
    writeEmptyRecords(console, 1);
    writeRecord(console, {says.presents});
    writeEmptyRecords(console, 1);
    writeRecord(console, {says.title});
    writeEmptyRecords(console, 10);
    std::array<char, 1> pauseAnswer{};  // only Enter matters
    ask(run, Question::Pause);
    if (readCharacters(console, pauseAnswer, 1) != IoOutcome::Done) return false;

    writeEmptyRecords(console, 12);
    writeRecord(console, {says.levelHeading});
    writeEmptyRecords(console, 1);
    for (std::string_view level : says.levels) writeRecord(console, {level});
    writeEmptyRecords(console, 4);
    for (;;) {
        writeRecord(console, {says.levelPrompt});
        ask(run, Question::Level);
        armResumePoint(console);
        const IoOutcome outcome = readInteger(console, game.difficultyLevel);
        if (outcome == IoOutcome::Stopped) return false;
        if (outcome == IoOutcome::Resumed || game.difficultyLevel < 1) continue;
        run.computer.level = game.difficultyLevel;
        run.human.level = game.difficultyLevel;
        return true;
    }
}

// The first-move question, the console's: the side that opens.
std::optional<Side> askFirstMove(Run& run) {
    Console& console = run.console;
    GameState& game = run.game;
    writeEmptyRecords(console, 3);
    writeRecord(console, {dialogueOf(run).firstMoveQuestion});
    ask(run, Question::FirstMove);
    if (readCharacters(console, game.firstMoveAnswer, 2) != IoOutcome::Done) {
        stopped(run);
        return std::nullopt;
    }
    const char first = game.firstMoveAnswer[0];
    const char second = game.firstMoveAnswer[1];
    const Side asked = sideOf(run.players, Player::ConsoleHuman);
    // "no" exactly, or "n" extended with a blank.
    if (first == 'n' && (second == 'o' || second == ' ')) return other(asked);
    return asked;
}

// A column a player has chosen, and why when the computer says so.
struct Move {
    Column column;
    std::optional<Reason> reason;
};

// The turn of the person at the console: the board, the hint, and the
// column question until a column with room is typed. Nothing when the turn
// has ended the game (0 typed, or the run stopped), which is told.
std::optional<Move> consoleMove(Run& run, Side side) {
    Console& console = run.console;
    GameState& game = run.game;
    const Dialogue& says = dialogueOf(run);
    drawBoard(console, game.position, game.markerRow);
    writeEmptyRecords(console, 2);
    if (hinting(run)) writeHint(run, side);
    if (run.settings.bestHint && run.perfectHint != nullptr) writeBestHint(run, side);
    writeRecord(console, {says.columnPrompt});
    // A lone comma is a null entry and keeps the value: the last number typed
    // in this turn, else the column of the other side's last move (0 before it).
    Column entry = game.lastColumns[indexOf(other(side))];
    for (;;) {
        ask(run, Question::ColumnNumber);
        armResumePoint(console);
        const IoOutcome outcome = readInteger(console, entry);
        if (outcome == IoOutcome::Stopped) {
            stopped(run);
            return std::nullopt;
        }
        if (outcome == IoOutcome::Resumed) continue;
        if (entry > BOARD_COLUMNS || entry < 0) continue;
        if (entry == 0) {
            tellEnd(run, Ending::EndedByZero);
            return std::nullopt;
        }
        game.markerRow = blankMarkerRow();
        if (heightOf(game.position, entry) == BOARD_ROWS) {
            writeRecord(console, {says.fullColumn});
            if (run.listener != nullptr) run.listener->refusedFullColumn(entry);
            continue;
        }
        writeEmptyRecords(console, 5);
        return Move{entry, std::nullopt};
    }
}

// The computer's turn: its move, marked over its column. Nothing when the
// random column has ended the run, which is told.
std::optional<Move> computerMove(Run& run, Side side) {
    GameState& game = run.game;
    SideState& state = stateOf(run, side);
    state.turns += 1;
    state.opponentLastColumn = game.lastColumns[indexOf(other(side))];
    // Only --why asks which step chose.
    MoveStep choosingStep = MoveStep::None;
    auto choose = [&](const Position& seen) {
        return explaining(run) ? chooseComputerMoveExplained(seen, state, choosingStep)
                               : chooseComputerMove(seen, state);
    };
    // The move plays Side::Computer: for the other side it is played on the
    // board with the sides exchanged.
    const std::optional<Column> chosen =
        side == Side::Computer ? choose(game.position) : choose(sidesSwapped(game.position));
    if (!chosen) {
        stopped(run);
        return std::nullopt;
    }
    game.markerRow[static_cast<std::size_t>(*chosen)] = LAST_MOVE_MARK;
    if (!explaining(run)) return Move{*chosen, std::nullopt};
    return Move{*chosen, reasonOf(choosingStep)};
}

// One turn of the side: its player's column dropped, told and judged. The
// side to play next, nothing once the game has ended.
std::optional<Side> playTurn(Run& run, Side side) {
    const std::optional<Move> move =
        playerOf(run, side) == Player::ConsoleHuman ? consoleMove(run, side) : computerMove(run, side);
    if (!move) return std::nullopt;
    GameState& game = run.game;
    const Column c = move->column;
    clearFlagsOfBothSides(run, c);
    dropPiece(game.position, c, side);
    assert(game.position.isConsistent());
    game.lastColumns[indexOf(side)] = c;
    tellDropped(run, side, c);
    if (move->reason) writeReason(run, *move->reason);
    const bool won = testForFour(run, side);
    if (!won && !boardIsFull(game)) return other(side);
    drawBoard(run.console, game.position, game.markerRow);
    if (!won) writeRecord(run.console, {dialogueOf(run).draw});
    tellEnd(run, !won ? Ending::Draw : side == Side::Human ? Ending::HumanWon : Ending::ComputerWon);
    return std::nullopt;
}

}  // namespace

void runGame(Run& run) {
    if (!startUp(run)) {
        stopped(run);
        return;
    }
    std::optional<Side> next = askFirstMove(run);
    while (next) next = playTurn(run, *next);
}

}  // namespace vintorla
