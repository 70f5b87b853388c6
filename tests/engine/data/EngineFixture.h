#pragma once
#include "DbFixture.h"
#include "engine/VornBase/clsString.h"
#include "engine/data/clsEngineADO.h"

#include <memory>
#include <string>

namespace data::test {

// The engine of the database under test, made the global engine, on the fixture's connection.
class EngineTest : public db::test::DbTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The first column of the first row as text (UTF-8 as the database gives it); "<null>" for null, "<none>"
    // without a row or when the select fails.
    std::string Scalar(const std::string& sql);

    std::unique_ptr<clsEngineADO> Engine;
};

vornbase::clsString Bytes(const std::string& text);
std::string Std(const vornbase::clsString& text);

}  // namespace data::test
