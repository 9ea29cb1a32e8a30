// Binary fields round-trip exactly, read past the end safely, and go through plain and
// compressed files.
#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Engine/Files/FileSystem.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

using Engine::BinaryReader;
using Engine::BinaryWriter;
using Engine::ErrorCode;

namespace {
// Checks the binary writer and reader against each other. One helper writes a fixed run of fields
// and a second reads the same run back in the same order. That order is the contract: the buffer
// holds bare values without tags or names, so a field added to one helper needs its twin at the
// same place in the other. The tests run the pair over memory, a plain file and a compressed file,
// then pin down the byte layout and how a reader behaves after a bad read or a failed open.
void WriteEveryField(BinaryWriter& w, const std::string& longText) {
    for (std::uint8_t v : {std::uint8_t{0}, std::uint8_t{1}, std::uint8_t{255}}) w.WriteU8(v);
    for (std::uint16_t v : {std::uint16_t{0}, std::uint16_t{8}, std::uint16_t{65535}}) w.WriteU16(v);
    for (std::uint32_t v : {0u, 0x01020304u, 0xFFFFFFFFu}) w.WriteU32(v);
    for (std::uint64_t v : {0ull, 0x0102030405060708ull, ~0ull}) w.WriteU64(v);
    for (std::int64_t v : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{-3}, std::numeric_limits<std::int64_t>::min(),
                           std::numeric_limits<std::int64_t>::max()})
        w.WriteI64(v);
    for (float v : {0.0f, -0.0f, 0.1f, -1e38f, std::numeric_limits<float>::denorm_min(),
                    std::numeric_limits<float>::infinity()})
        w.WriteFloat(v);
    for (double v : {0.1, -2.5e300, std::numeric_limits<double>::max()}) w.WriteDouble(v);
    w.WriteBool(true);
    w.WriteBool(false);
    w.WriteString("");
    w.WriteString("plain");
    w.WriteString("Zuggeschütz 列車 🚂");
    w.WriteString(longText);
    w.WriteBytes(std::vector<std::uint8_t>{0, 1, 2, 0xFF});
}

// Mirrors the writing helper field by field. A single mismatch in width or order shifts every
// later read, so the first failing expectation is the one to look at.
void CheckEveryField(BinaryReader& r, const std::string& longText) {
    for (std::uint8_t v : {std::uint8_t{0}, std::uint8_t{1}, std::uint8_t{255}}) EXPECT_EQ(r.ReadU8(), v);
    for (std::uint16_t v : {std::uint16_t{0}, std::uint16_t{8}, std::uint16_t{65535}}) EXPECT_EQ(r.ReadU16(), v);
    for (std::uint32_t v : {0u, 0x01020304u, 0xFFFFFFFFu}) EXPECT_EQ(r.ReadU32(), v);
    for (std::uint64_t v : {0ull, 0x0102030405060708ull, ~0ull}) EXPECT_EQ(r.ReadU64(), v);
    for (std::int64_t v : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{-3}, std::numeric_limits<std::int64_t>::min(),
                           std::numeric_limits<std::int64_t>::max()})
        EXPECT_EQ(r.ReadI64(), v);
    // Floats are compared by their bits because == takes 0.0f and -0.0f as equal and would let a
    // lost sign through.
    for (float v : {0.0f, -0.0f, 0.1f, -1e38f, std::numeric_limits<float>::denorm_min(),
                    std::numeric_limits<float>::infinity()})
        EXPECT_EQ(std::bit_cast<std::uint32_t>(r.ReadFloat()), std::bit_cast<std::uint32_t>(v));
    for (double v : {0.1, -2.5e300, std::numeric_limits<double>::max()}) EXPECT_EQ(r.ReadDouble(), v);
    EXPECT_TRUE(r.ReadBool());
    EXPECT_FALSE(r.ReadBool());
    EXPECT_EQ(r.ReadString(), "");
    EXPECT_EQ(r.ReadString(), "plain");
    EXPECT_EQ(r.ReadString(), "Zuggeschütz 列車 🚂");
    EXPECT_EQ(r.ReadString(), longText);
    EXPECT_EQ(r.ReadBytes(4), (std::vector<std::uint8_t>{0, 1, 2, 0xFF}));
    // The end of the data must be reached exactly: bytes left over would mean a field was read too
    // short, and a failed reader that one was read too long.
    EXPECT_TRUE(r.IsEof());
    EXPECT_FALSE(r.HasFailed());
}
} // namespace

TEST(BinaryFile, FieldsAreLittleEndianOnTheWire) {
    BinaryWriter w;
    w.WriteU16(0x0102);
    w.WriteU32(0x03040506);
    w.WriteI64(-2);
    w.WriteString("ab");
    w.WriteFloat(1.0f);
    // Low byte first: 0x0102 becomes 02 01, and -2 becomes FE followed by seven FF. The string is
    // a four-byte length, 2 0 0 0, then its bytes with no terminator. 1.0f has the bits 0x3F800000
    // and so ends in 80 3F. Changing this layout would make files already written unreadable.
    EXPECT_EQ(w.GetBuffer(), (std::vector<std::uint8_t>{0x02, 0x01, 0x06, 0x05, 0x04, 0x03, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF,
                                                        0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 'a', 'b', 0x00, 0x00, 0x80, 0x3F}));
}

TEST(BinaryFile, EveryFieldRoundTripsInMemoryPlainAndCompressed) {
    // The long run of one letter makes up nearly all of the data, which is why the packed file can
    // be expected to shrink below a tenth of the plain one.
    const std::string longText(200000, 'x');
    BinaryWriter w;
    WriteEveryField(w, longText);
    {
        BinaryReader r(w.GetBuffer());
        CheckEveryField(r, longText);
    }
    ASSERT_EQ(w.SaveToFile("user://plain.bin"), ErrorCode::Ok);
    ASSERT_EQ(w.SaveCompressedFile("user://packed.bin"), ErrorCode::Ok);
    std::uint64_t plainSize = 0, packedSize = 0;
    Engine::FileSystem::Size("user://plain.bin", plainSize);
    Engine::FileSystem::Size("user://packed.bin", packedSize);
    EXPECT_LT(packedSize, plainSize / 10);
    for (bool compressed : {false, true}) {
        BinaryReader r;
        ASSERT_EQ(compressed ? r.OpenCompressedFile("user://packed.bin") : r.OpenFile("user://plain.bin"), ErrorCode::Ok);
        // For the compressed file too, the length is that of the unpacked content and not the size
        // on disk.
        EXPECT_EQ(r.GetLength(), w.GetLength());
        CheckEveryField(r, longText);
    }
}

TEST(BinaryFile, ReadPastTheEndGivesZeroAndFailsOnce) {
    BinaryWriter w;
    w.WriteU16(7);
    w.WriteU32(1000); // a string length with no bytes behind it
    BinaryReader r(w.GetBuffer());
    EXPECT_EQ(r.ReadU16(), 7);
    // The length says 1000 but no bytes follow, so the string comes back empty and the reader
    // fails with FileEof, keeping the earlier good ReadU16 untouched.
    EXPECT_EQ(r.ReadString(), "");
    EXPECT_TRUE(r.HasFailed());
    EXPECT_EQ(r.GetError(), ErrorCode::FileEof);
    // Everything after a failure reads as zero, even where bytes remain.
    BinaryReader r2(std::vector<std::uint8_t>{1, 2, 3});
    // Four bytes are asked for and three are there. The read takes none of them, so the position
    // checked below is still 0, and the following ReadU8 gives 0 and not the 1 stored there.
    EXPECT_EQ(r2.ReadU32(), 0u);
    EXPECT_EQ(r2.ReadU8(), 0u);
    EXPECT_TRUE(r2.ReadBytes(1).empty());
    EXPECT_EQ(r2.ReadDouble(), 0.0);
    EXPECT_EQ(r2.GetPosition(), 0u);
    BinaryReader marked(std::vector<std::uint8_t>{1, 2, 3});
    marked.MarkFailed();
    // The first failure wins: MarkFailed without an argument records InvalidData, and the later
    // FileCorrupt does not replace it.
    marked.MarkFailed(ErrorCode::FileCorrupt);
    EXPECT_EQ(marked.GetError(), ErrorCode::InvalidData);
    EXPECT_EQ(marked.ReadU8(), 0u);
    BinaryReader r3(std::vector<std::uint8_t>{1, 2, 3});
    // A position equal to the length is valid and means end of data; one past it, 4 of 3, is a
    // failure.
    r3.Seek(3);
    EXPECT_TRUE(r3.IsEof());
    EXPECT_FALSE(r3.HasFailed());
    r3.Seek(4);
    EXPECT_TRUE(r3.HasFailed());
}

TEST(BinaryFile, OpenFailuresLeaveAnEmptyFailedReader) {
    // One reader goes through all the opens, so each open also has to cope with the state the
    // previous one left.
    BinaryReader r;
    EXPECT_EQ(r.OpenFile("user://nothing.bin"), ErrorCode::FileNotFound);
    EXPECT_EQ(r.OpenCompressedFile("user://nothing.bin"), ErrorCode::FileNotFound);
    EXPECT_TRUE(r.HasFailed());
    EXPECT_EQ(r.GetLength(), 0u);
    BinaryWriter plain;
    // The file starts with the string's length, 21 0 0 0, which must be turned down as compressed
    // data.
    plain.WriteString("not compressed at all");
    ASSERT_EQ(plain.SaveToFile("user://plain-text.bin"), ErrorCode::Ok);
    EXPECT_EQ(r.OpenCompressedFile("user://plain-text.bin"), ErrorCode::FileCorrupt);
    EXPECT_EQ(r.ReadU8(), 0u);
    // A zero-byte file opens as empty content; the game treats that as its "empty file" case.
    ASSERT_EQ(BinaryWriter().SaveToFile("user://zero.bin"), ErrorCode::Ok);
    // This succeeds on a reader that has just failed with FileCorrupt, so an open must clear the
    // earlier error.
    EXPECT_EQ(r.OpenCompressedFile("user://zero.bin"), ErrorCode::Ok);
    EXPECT_EQ(r.GetLength(), 0u);
}
