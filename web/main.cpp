// The page's program: one run of the game, its console being the terminal on
// the page. A read waits (through Asyncify) for the next line the player
// types; every byte written goes to the page as soon as the game flushes.
#include <emscripten.h>

#include <array>
#include <iostream>
#include <istream>
#include <optional>
#include <span>
#include <ostream>
#include <streambuf>

#include "game/options.h"
#include "game/run.h"

// Up to `capacity` bytes of typed input, waiting while none is there: a
// count, or 0 at the end of input. The page keeps the bytes that did not fit.
EM_ASYNC_JS(int, awaitTypedBytes, (char* buffer, int capacity), {
    const bytes = await Module.vintorlaTypedBytes(capacity);
    HEAPU8.set(bytes, buffer);
    return bytes.length;
});

EM_JS(void, showBytes, (const char* bytes, int count), {
    Module.vintorlaShow(HEAPU8.slice(bytes, bytes + count));
});

EM_JS(void, endOfRun, (int status), {
    Module.vintorlaEnded(status);
});

// The game's events, as plain objects for the page's board and its
// announcements. `cells` holds row, column pairs; the end carries the level
// as the game read it, for the page's record of the game. The hint (column 0: none
// stands out) and the reason come only with --hint and --why.
EM_JS(void, tellPage, (int kind, int a, int b, int c, const int* cells, int cellCount), {
    if (typeof Module.vintorlaEvent !== 'function') return;
    const QUESTIONS = ['pause', 'level', 'firstMove', 'column'];
    const ENDINGS = ['humanWon', 'computerWon', 'draw', 'ended', 'endOfInput'];
    const REASONS = ['wins', 'blocksFour', 'blocksDoubleThreat', 'setsUpDoubleThreat', 'opening',
                     'stackedThreat', 'forces', 'fillsStack', 'buildsLine', 'random'];
    let event;
    if (kind === 0) event = {type: 'ask', question: QUESTIONS[a]};
    else if (kind === 1) event = {type: 'drop', side: a === 0 ? 'human' : 'computer', column: b, row: c};
    else if (kind === 2) event = {type: 'full', column: a};
    else if (kind === 4) event = {type: 'hint', column: a};
    else if (kind === 5) event = {type: 'reason', reason: REASONS[a]};
    else {
        const list = [];
        for (let i = 0; i < cellCount; ++i) {
            list.push({row: HEAP32[(cells >> 2) + 2 * i], column: HEAP32[(cells >> 2) + 2 * i + 1]});
        }
        event = {type: 'end', result: ENDINGS[a], cells: list, level: b};
    }
    Module.vintorlaEvent(event);
});

namespace {

// The game's standard output: bytes collected until the game flushes.
class PageOutput final : public std::streambuf {
public:
    PageOutput() { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

protected:
    int_type overflow(int_type ch) override {
        sync();
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(ch);
            pbump(1);
        }
        return traits_type::not_eof(ch);
    }

    int sync() override {
        if (pptr() > pbase()) showBytes(pbase(), static_cast<int>(pptr() - pbase()));
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        return 0;
    }

private:
    std::array<char, 4096> buffer_{};
};

// The game's standard input: the typed lines, with their line ends. Before
// waiting it flushes the output, like a terminal's tied streams.
class TypedInput final : public std::streambuf {
public:
    explicit TypedInput(std::streambuf& tied) : tied_(tied) {}

protected:
    int_type underflow() override {
        if (ended_) return traits_type::eof();
        tied_.pubsync();
        const int count = awaitTypedBytes(buffer_.data(), static_cast<int>(buffer_.size()));
        if (count <= 0) {
            // Once ended, always ended, as for a redirected input.
            ended_ = true;
            return traits_type::eof();
        }
        setg(buffer_.data(), buffer_.data(), buffer_.data() + count);
        return traits_type::to_int_type(buffer_[0]);
    }

private:
    std::streambuf& tied_;
    std::array<char, 256> buffer_{};
    bool ended_ = false;
};

// Tells the page what happens, after the bytes written before it, so that
// the screen and the board keep one order.
class PageListener final : public GameListener {
public:
    explicit PageListener(std::streambuf& output) : output_(output) {}

    void asked(Question question) override { tell(0, static_cast<int>(question)); }
    void dropped(Side side, Column column, int row) override { tell(1, side == Side::Human ? 0 : 1, column, row); }
    void refusedFullColumn(Column column) override { tell(2, column); }
    void hinted(Column column) override { tell(4, column); }
    void explained(Reason reason) override { tell(5, static_cast<int>(reason)); }
    void ended(Ending ending, std::span<const CellPlace> cells) override {
        std::array<int, 8> pairs{};
        std::size_t count = 0;
        for (const CellPlace& cell : cells) {
            if (count == 4) break;
            pairs[2 * count] = cell.row;
            pairs[2 * count + 1] = cell.column;
            ++count;
        }
        output_.pubsync();
        const int level = game != nullptr ? game->difficultyLevel : 0;
        tellPage(3, static_cast<int>(ending), level, 0, pairs.data(), static_cast<int>(count));
    }

    const GameState* game = nullptr;  // whose level the end reports

private:
    void tell(int kind, int a, int b = 0, int c = 0) {
        output_.pubsync();
        tellPage(kind, a, b, c, nullptr, 0);
    }

    std::streambuf& output_;
};

PageOutput pageOutput;
TypedInput typedInput(pageOutput);
std::istream input(&typedInput);
std::ostream output(&pageOutput);
PageListener pageListener(pageOutput);
Run theRun;  // all state lives for the whole run

}  // namespace

// The page passes the player's language as the command line's --lang. It is
// told the hint and the reason at every turn, to show when asked, and its
// text screen stays the plain game's: their lines are written only if the
// page passes --hint or --why.
int main(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);
    if (const std::optional<int> status = answerOptions(options, output, std::cerr)) {
        endOfRun(*status);
        return *status;
    }
    RunSettings settings = options.settings;
    settings.adviceToListener = true;
    startRun(theRun, input, output, settings);
    theRun.listener = &pageListener;
    pageListener.game = &theRun.game;
    const int status = runProgram(theRun);
    endOfRun(status);
    return status;
}
