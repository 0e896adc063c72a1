// What the game tells whoever listens: what it asks, each piece dropped, a
// full column refused, how the game ended, and with --hint and --why the
// column suggested to the human and why the computer played where it did.
// The text screen needs none of it (the game writes its own words); the
// page's board, its announcements and a game's record listen. The game
// never knows who does.
#pragma once

#include <span>

#include "board/board.h"
#include "board/four_in_row.h"
#include "opponent/move_reason.h"

namespace vintorla {

enum class Question { Pause, Level, FirstMove, ColumnNumber };
enum class Ending {
    HumanWon,
    ComputerWon,
    Draw,
    EndedByZero,  // the human typed 0
    EndOfInput,   // the input ended, or a failure report stopped the run
};

// Each call does nothing unless a listener has a use for it, so that a
// listener says only what it hears and a new event needs no empty answers.
struct GameListener {
    // Just before each read of an answer, a read made again included.
    virtual void asked(Question) {}
    virtual void dropped(Side, Column, int) {}
    virtual void refusedFullColumn(Column) {}
    // `cells`: the four winning cells for a win, none otherwise.
    virtual void ended(Ending, std::span<const CellPlace>) {}
    // With --hint: the column the computer would play in the human's place
    // (0: none stands out), where the hint line is written, before the
    // column question.
    virtual void hinted(Column) {}
    // With --why: the reason of the computer's move, just after its drop.
    virtual void explained(Reason) {}

protected:
    ~GameListener() = default;
};

}  // namespace vintorla
