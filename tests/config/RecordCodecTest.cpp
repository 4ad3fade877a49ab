/*
 * Checks how whole records are turned into bytes and into text, field by field in a fixed order.
 * The byte form has no field names or tags, so a changed order or type makes existing files
 * unreadable. A failed read can report the field at which the bytes ran out.
 */
#include "config/RecordCodec.h"

#include <gtest/gtest.h>

#include "config/Age.h"
#include "config/Chest.h"
#include "config/Food.h"

namespace nomlet {
namespace {

std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int v : values) bytes.push_back(static_cast<char>(v));
    return bytes;
}

TEST(RecordCodecTest, AgeRowHasTheDocumentedBytes) {
    Age age;
    age.Id = 1;
    age.Type = 1;
    age.Lv = 1;
    age.Name = "a";
    age.Attribute = {1.0f, 2.5f};
    // One byte each for Id, Type and Lv, then the length 1 and "a", then the count 2 and the
    // floats 1.0 (0x3F800000) and 2.5 (0x40200000), low byte first.
    const std::string expected = Bytes({0x01, 0x01, 0x01, 0x01, 0x61, 0x02, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x20, 0x40});

    ByteBuf out;
    record::Write(out, age);
    EXPECT_EQ(out.Bytes(), expected);

    ByteBuf in(expected);
    Age read;
    record::Read(in, read);
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(read.Name, "a");
    EXPECT_EQ(read.Attribute, age.Attribute);
    EXPECT_EQ(read.GetTypeId(), 65759);
}

TEST(RecordCodecTest, ShortReadNamesTheFirstMissingField) {
    // Id, Type, Lv, then a Name of length 5 with one byte present.
    ByteBuf in(Bytes({0x01, 0x01, 0x01, 0x05, 'x'}));
    Age age;
    std::string_view field;
    record::Read(in, age, &field);
    EXPECT_TRUE(in.Failed());
    // Attribute can't be read either, but the first field that failed is the one reported.
    EXPECT_EQ(field, "Name");
}

TEST(RecordCodecTest, TextFormListsFieldsInOrder) {
    Age age;
    age.Id = 3;
    age.Type = 2;
    age.Lv = 1;
    age.Name = "age_3";
    age.Attribute = {1.0f, 2.5f, 0.1f};
    // Floats print in their shortest form, so 0.1f is not widened to 0.10000000149. A comma
    // follows the last field too.
    EXPECT_EQ(age.ToString(), "{ Id:3,Type:2,Lv:1,Name:age_3,Attribute:[1,2.5,0.1],}");

    Chest chest;
    chest.Id = 7;
    chest.Type = 1;
    chest.Lv = 2;
    chest.Weight = {{101, 50}, {102, 5}};
    EXPECT_EQ(chest.ToString(), "{ Id:7,Type:1,Lv:2,Weight:[[101,50],[102,5]],}");

    Food food;
    food.Id = 999;
    food.Type = 1;
    food.Gold = 0.1;
    // Fields left unset are still listed, with zero or an empty text, so the layout doesn't depend
    // on the values.
    EXPECT_EQ(food.ToString(), "{ Id:999,Type:1,Lv:0,Name:,Vertival:0,Icon:,Hp:0,Gold:0.1,}");
}

} // namespace
} // namespace nomlet
