/*
 * Checks that a new blob starts with id -1, type 0 and mark 1, and that SetData replaces the bytes
 * and restores those three fields only when its second argument is true.
 */
#include <gtest/gtest.h>

#include "engine/VornBase/clsFerrBlob.h"

using vornbase::clsFerrBlob;
using vornbase::clsString;

TEST(FerrBlob, NewBlob)
{
    const clsFerrBlob blob;
    EXPECT_EQ(blob.id, -1);
    EXPECT_EQ(blob.type, 0);
    EXPECT_EQ(blob.mark, 1);
    EXPECT_TRUE(blob.GetData().IsEmpty());
    EXPECT_TRUE(blob.fileName.IsEmpty());
}

TEST(FerrBlob, FromDataIsANewBlobHoldingACopy)
{
    clsString bytes;
    // The explicit length of 3 carries the bytes past the embedded zero.
    bytes.AssignBytes("a\0b", 3);
    const clsFerrBlob blob(bytes);
    // If the blob shared this buffer, the change would show in it.
    bytes.AssignText("changed");
    EXPECT_EQ(blob.id, -1);
    EXPECT_EQ(blob.mark, 1);
    ASSERT_EQ(blob.GetData().Length(), 3);
    EXPECT_EQ(blob.GetData().Buffer()[2], 'b');
}

TEST(FerrBlob, SetDataResetsOnlyWhenAsked)
{
    clsFerrBlob blob;
    blob.id = 12;
    blob.type = 3;
    blob.mark = 0;
    blob.fileName = "scan.pdf";
    blob.SetData(clsString("first"), false);
    EXPECT_EQ(blob.id, 12);
    EXPECT_EQ(blob.type, 3);
    EXPECT_EQ(blob.mark, 0);
    EXPECT_EQ(blob.GetData().ToStdString(), "first");

    blob.SetData(clsString("second"), true);
    EXPECT_EQ(blob.id, -1);
    EXPECT_EQ(blob.type, 0);
    EXPECT_EQ(blob.mark, 1);
    EXPECT_EQ(blob.GetData().ToStdString(), "second");
    // The reset leaves fileName alone.
    EXPECT_EQ(blob.fileName.ToStdString(), "scan.pdf");
}
