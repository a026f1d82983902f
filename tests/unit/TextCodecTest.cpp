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

} // namespace zlv
