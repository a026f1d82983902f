#include "foundation/TextCodec.h"

#include <string>

#include <gtest/gtest.h>

namespace zlv {

TEST(Utf16Codec, DecodesOddLengthsSurrogatesAndNul)
{
    // A last odd byte is dropped; a lone surrogate survives a round trip unchanged.
    EXPECT_EQ(DecodeUtf16LE(std::string("\xFF\xFE"
                                        "A\0B",
                                        5)),
              L"A");
    const std::string lone("\x00\xD8"
                           "A\0",
                           4);
    EXPECT_EQ(EncodeUtf16LE(DecodeUtf16LE(lone), false), lone);
    const std::string pair("\x3D\xD8\x00\xDE", 4); // U+1F600
    EXPECT_EQ(EncodeUtf16LE(DecodeUtf16LE(pair), false), pair);
    EXPECT_EQ(DecodeUtf16LE(std::string("A\0\0\0B\0", 6)), std::wstring(L"A\0B", 3));
}

// Files other editors wrote: a byte-order mark decides; without one UTF-16LE shows in its zero
// high bytes and UTF-8 in its valid multi-byte runs; anything else is the ANSI code page.
TEST(GuessEncoding, NamesTheEncodingAFileWasWrittenIn)
{
    struct Case {
        std::string bytes;
        TextEncoding encoding;
        bool mark;
    } cases[] = {
        {"\xFF\xFE[\0", TextEncoding::Utf16LE, true},
        {"\xFE\xFF\0[", TextEncoding::Utf16BE, true},
        {"\xEF\xBB\xBF[A]", TextEncoding::Utf8, true},
        {std::string("[\0A\0]\0", 6), TextEncoding::Utf16LE, false},
        {"[A]\r\nCaption=\xD0\x91\xD1\x80", TextEncoding::Utf8, false},
        {"Caption=\xF0\x9F\x98\x80", TextEncoding::Utf8, false},
        {"[A]\r\nCaption=plain", TextEncoding::Ansi, false},
        {"Caption=caf\xE9", TextEncoding::Ansi, false},      // a lone Latin-1 byte
        {"Caption=\xC0\xAF", TextEncoding::Ansi, false},     // overlong
        {"Caption=\xED\xA0\x80", TextEncoding::Ansi, false}, // a surrogate
        {"Caption=\xD0", TextEncoding::Ansi, false},         // cut short
        {"", TextEncoding::Ansi, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const FileEncoding found = GuessEncoding(c.bytes);
        EXPECT_EQ(found.encoding, c.encoding);
        EXPECT_EQ(found.byteOrderMark, c.mark);
    }
}

} // namespace zlv
