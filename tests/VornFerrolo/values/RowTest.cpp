#include "VornFerrolo/values/clsRow.h"

#include <gtest/gtest.h>

using ferrolo::clsMaster;

TEST(MasterTest, EmptyMasterHasNoQuery)
{
    const clsMaster master;
    EXPECT_EQ(master.MasterQuery, -1);
    EXPECT_TRUE(master.MasterField.IsEmpty());
    const clsMaster linked(3, "idCond", "idCondominio");
    EXPECT_EQ(linked.MasterQuery, 3);
    EXPECT_EQ(linked.DetailField.ToStdString(), "idCondominio");
}
