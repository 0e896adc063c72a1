// The page's program: one run of the game, its console being the terminal on
// the page. A read waits (through Asyncify) for the next line the player
// types; every byte written goes to the page as soon as the game flushes.
#include <emscripten.h>

#include <array>
#include <iostream>
#include <optional>
#include <istream>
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

PageOutput pageOutput;
TypedInput typedInput(pageOutput);
std::istream input(&typedInput);
std::ostream output(&pageOutput);
Run theRun;  // all state lives for the whole run

}  // namespace

// The page passes the player's language as the command line's --lang.
int main(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);
    if (const std::optional<int> status = answerOptions(options, output, std::cerr)) {
        endOfRun(*status);
        return *status;
    }
    startRun(theRun, input, output, options.settings);
    const int status = runProgram(theRun);
    endOfRun(status);
    return status;
}
