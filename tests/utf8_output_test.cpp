#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include <iconv.h>

#include "console/utf8_output.h"

using namespace vintorla;

namespace {

// glibc's own conversion, the reference for every byte.
std::string iconvFromCp437(const std::string& text) {
    iconv_t convert = ::iconv_open("UTF-8", "CP437");
    EXPECT_NE(convert, reinterpret_cast<iconv_t>(-1)) << "glibc has no CP437 conversion";
    if (convert == reinterpret_cast<iconv_t>(-1)) return "";
    std::string in = text;
    std::string out(text.size() * 4, '\0');
    char* from = in.data();
    char* to = out.data();
    std::size_t fromLeft = in.size();
    std::size_t toLeft = out.size();
    const std::size_t done = ::iconv(convert, &from, &fromLeft, &to, &toLeft);
    ::iconv_close(convert);
    EXPECT_NE(done, static_cast<std::size_t>(-1)) << "iconv refused the text";
    out.resize(out.size() - toLeft);
    return out;
}

std::string ownConversion(unsigned char byte) {
    std::array<char, UTF8_MAX_BYTES> out{};
    return {out.data(), cp437ToUtf8(byte, out.data())};
}

TEST(Cp437ToUtf8, EveryByteAsIconvConvertsIt) {
    for (int byte = 0; byte < 256; ++byte) {
        const std::string one(1, static_cast<char>(byte));
        EXPECT_EQ(ownConversion(static_cast<unsigned char>(byte)), iconvFromCp437(one))
            << "byte 0x" << std::hex << byte;
    }
}

// Counts how often the stream below is flushed.
class CountingTarget : public std::stringbuf {
public:
    int syncs = 0;

protected:
    int sync() override {
        ++syncs;
        return std::stringbuf::sync();
    }
};

TEST(Utf8FromCp437, HoldsTheTextUntilAFlushAndPassesTheFlushOn) {
    CountingTarget target;
    Utf8FromCp437 converter(target);
    std::ostream out(&converter);
    out << "1.-Nene de mam\x85\r\n    :";
    EXPECT_EQ(target.str(), "");
    out.flush();
    EXPECT_EQ(target.str(), "1.-Nene de mam\xC3\xA0\r\n    :");
    EXPECT_EQ(target.syncs, 1);
    EXPECT_TRUE(out.good());
}

TEST(Utf8FromCp437, AWholeGameComesOutAsIconvConvertsIt) {
    std::ifstream file(std::string(TRANSCRIPT_DIR) + "/level-4-computer-wins/output", std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    const std::string game = content.str();
    ASSERT_GT(game.size(), 4096U) << "the case must outgrow the converter's buffer";
    ASSERT_NE(game.find('\x85'), std::string::npos) << "the case must hold code page 437 bytes";

    CountingTarget target;
    Utf8FromCp437 converter(target);
    std::ostream out(&converter);
    // In pieces of odd sizes, so that they cross the buffer's end anywhere.
    for (std::size_t at = 0; at < game.size(); at += 333) out << game.substr(at, 333);
    out.flush();
    EXPECT_EQ(target.str(), iconvFromCp437(game));
}

}  // namespace
