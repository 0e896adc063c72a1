#include "game/game_flow.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "board/four_in_row.h"
#include "game/advice.h"
#include "game/board_text.h"
#include "game/dialogue.h"
#include "game/events.h"
#include "game/random_column.h"
#include "game/run.h"
#include "opponent/pipeline.h"

namespace {

// What a turn leads to.
enum class Next { HumanTurn, ComputerTurn, End };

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
    const char piece = ending == Ending::HumanWon ? HUMAN_PIECE : COMPUTER_PIECE;
    const bool won = ending == Ending::HumanWon || ending == Ending::ComputerWon;
    if (won && findFourCells(piecesOf(run.game.position, piece), four)) {
        run.listener->ended(ending, four);
    } else {
        run.listener->ended(ending, {});
    }
}

// The run was stopped at a read or by the seed file: nothing more follows.
Next stopped(Run& run) {
    tellEnd(run, Ending::EndOfInput);
    return Next::End;
}

// A piece of either side has dropped into column c: each side's flags for
// it are cleared.
void clearFlagsOfBothSides(Run& run, int c) {
    clearColumnFlags(run.computer, c);
    clearColumnFlags(run.human, c);
}

// The hint and the reason are worked out for their line or for the listener.
bool hinting(const Run& run) { return run.settings.hint || run.settings.adviceToListener; }
bool explaining(const Run& run) { return run.settings.why || run.settings.adviceToListener; }

// --hint, once a human turn, just before the column prompt. The human's own
// state is kept as the computer's is: a turn counted, the other side's last
// column (0 before its first), the flags cleared at each drop.
void writeHint(Run& run) {
    SideState& human = run.human;
    human.turns += 1;
    human.opponentLastColumn = run.game.chosenColumn;
    const Column column = hintedColumn(run.game.position, human);
    const Dialogue& says = dialogueOf(run);
    if (!run.settings.hint) {
        // Told, not written.
    } else if (column == 0) {
        writeRecord(run.console, {says.noHint});
    } else {
        const char digit = static_cast<char>('0' + column);
        writeRecord(run.console, {says.hint, " ", std::string_view(&digit, 1)});
    }
    if (run.listener != nullptr) run.listener->hinted(column);
}

// --hint=best, once a human turn, just before the column prompt: the
// solver's best column for the human and what it leads to.
void writeBestHint(Run& run) {
    int score = 0;
    const Column column = run.perfectHint(run.game.position, score);
    const Dialogue& says = dialogueOf(run);
    const char digit = static_cast<char>('0' + column);
    const std::string_view outcome = score > 0 ? says.bestWins : score < 0 ? says.bestLoses : says.bestDraws;
    writeRecord(run.console, {says.hint, " ", std::string_view(&digit, 1), " ", outcome});
}

// --why, just after the computer's piece has dropped, before anything else
// written for its move.
void writeReason(Run& run, int choosingStep) {
    const Reason reason = reasonOfStep(choosingStep);
    if (run.settings.why) writeRecord(run.console, {dialogueOf(run).reasons[static_cast<std::size_t>(reason)]});
    if (run.listener != nullptr) run.listener->explained(reason);
}

// The rule test after a move, with its announcement: the human's win is one
// record, the computer's is followed by an empty record.
void testForFour(Run& run, char piece) {
    if (!hasFourInRow(piece, run.game.position)) return;
    const Dialogue& says = dialogueOf(run);
    if (piece == HUMAN_PIECE) {
        writeRecord(run.console, {says.humanWins});
    } else {
        writeRecord(run.console, {says.computerWins});
        writeRecord(run.console, {});
    }
    run.game.winFlag = true;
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

// The first-move question.
Next askFirstMove(Run& run) {
    Console& console = run.console;
    GameState& game = run.game;
    writeEmptyRecords(console, 3);
    writeRecord(console, {dialogueOf(run).firstMoveQuestion});
    ask(run, Question::FirstMove);
    if (readCharacters(console, game.firstMoveAnswer, 2) != IoOutcome::Done) return stopped(run);
    const char first = game.firstMoveAnswer[0];
    const char second = game.firstMoveAnswer[1];
    // "no" exactly, or "n" extended with a blank.
    if (first == 'n' && (second == 'o' || second == ' ')) return Next::ComputerTurn;
    return Next::HumanTurn;
}

Next humanTurn(Run& run) {
    Console& console = run.console;
    GameState& game = run.game;
    const Dialogue& says = dialogueOf(run);
    drawBoard(console, game.position, game.markerRow);
    writeEmptyRecords(console, 2);
    if (hinting(run)) writeHint(run);
    if (run.settings.bestHint && run.perfectHint != nullptr) writeBestHint(run);
    writeRecord(console, {says.columnPrompt});
    // A lone comma is a null entry and keeps the value: the last number typed
    // in this turn, else the column of the computer's last move (0 before it).
    game.humanColumn = game.chosenColumn;
    for (;;) {
        ask(run, Question::ColumnNumber);
        armResumePoint(console);
        const IoOutcome outcome = readInteger(console, game.humanColumn);
        if (outcome == IoOutcome::Stopped) return stopped(run);
        if (outcome == IoOutcome::Resumed) continue;
        if (game.humanColumn > BOARD_COLUMNS || game.humanColumn < 0) continue;
        if (game.humanColumn == 0) {
            tellEnd(run, Ending::EndedByZero);
            return Next::End;
        }
        const int c = game.humanColumn;
        game.markerRow = blankMarkerRow();
        if (heightOf(game.position, c) == BOARD_ROWS) {
            writeRecord(console, {says.fullColumn});
            if (run.listener != nullptr) run.listener->refusedFullColumn(c);
            continue;
        }
        writeEmptyRecords(console, 5);
        dropPiece(game.position, c, HUMAN_PIECE);
        clearFlagsOfBothSides(run, c);
        tellDropped(run, Side::Human, c);
        testForFour(run, HUMAN_PIECE);
        if (game.winFlag) {
            drawBoard(console, game.position, game.markerRow);
            tellEnd(run, Ending::HumanWon);
            return Next::End;
        }
        return Next::ComputerTurn;
    }
}

Next computerTurn(Run& run) {
    Console& console = run.console;
    GameState& game = run.game;
    SideState& computer = run.computer;
    computer.turns += 1;
    computer.opponentLastColumn = game.humanColumn;
    game.chosenColumn = 0;
    if (boardIsFull(game)) {
        drawBoard(console, game.position, game.markerRow);
        writeRecord(console, {dialogueOf(run).draw});
        tellEnd(run, Ending::Draw);
        return Next::End;
    }
    // Only --why asks which step chose: the plain move notes nothing.
    int choosingStep = 0;
    const bool going = explaining(run)
                           ? chooseComputerMoveExplained(game.position, computer, game.chosenColumn, choosingStep)
                           : chooseComputerMove(game.position, computer, game.chosenColumn);
    if (!going) return stopped(run);
    const int c = game.chosenColumn;
    clearFlagsOfBothSides(run, c);
    game.markerRow[static_cast<std::size_t>(c)] = LAST_MOVE_MARK;
    dropPiece(game.position, c, COMPUTER_PIECE);
    tellDropped(run, Side::Computer, c);
    if (explaining(run)) writeReason(run, choosingStep);
    testForFour(run, COMPUTER_PIECE);
    const bool full = boardIsFull(game);
    if (game.winFlag || full) {
        drawBoard(console, game.position, game.markerRow);
        if (full && !game.winFlag) {
            writeRecord(console, {dialogueOf(run).draw});
        }
        tellEnd(run, game.winFlag ? Ending::ComputerWon : Ending::Draw);
        return Next::End;
    }
    return Next::HumanTurn;
}

}  // namespace

void runGame(Run& run) {
    if (!startUp(run)) {
        stopped(run);
        return;
    }
    Next next = askFirstMove(run);
    while (next != Next::End) {
        next = next == Next::HumanTurn ? humanTurn(run) : computerTurn(run);
    }
}
