#include "SchemaFixture.h"

#include "schema/Archive.h"
#include "schema/UpgradeStep.h"

namespace schema::test {

namespace {

std::int64_t LastStored(const Unit& unit)
{
    for (auto step = unit.Steps.rbegin(); step != unit.Steps.rend(); ++step)
        if (StoredNumber(*step) != 0)
            return StoredNumber(*step);
    return 0;
}

}  // namespace

class ArchiveTest : public SchemaTest {};

TEST_P(ArchiveTest, NewArchiveRunsEveryStepAndStoresTheLastNumber)
{
    ASSERT_TRUE(CreaArchivio()) << (Host.Errors.empty() ? "" : Host.Errors.front());
    EXPECT_TRUE(Host.Errors.empty());
    const std::int64_t last = LastStored(PassiPropri());
    EXPECT_EQ(LeggiNumeroArchivio(), last);
}

INSTANTIATE_TEST_SUITE_P(Db, ArchiveTest, ::testing::Values("SQLite", "PostgreSQL"), db::test::BackendName);

}  // namespace schema::test
