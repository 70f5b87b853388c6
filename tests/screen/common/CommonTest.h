/*
 * Points XDG_CONFIG_HOME at a temporary folder before the application is built, and restores it
 * after the application is gone, so the user's own settings are not touched.
 */
#pragma once
#include "engine/common/clsVCLApplication.h"

#include "tests/engine/VornBase/TextTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace commontest {

// A registered application whose settings live in a temporary config folder.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        oldConfig_ = old != nullptr ? old : "";
        // An unset variable and an empty one both leave oldConfig_ empty; this flag lets TearDown
        // tell them apart.
        hadConfig_ = old != nullptr;
        setenv("XDG_CONFIG_HOME", Folder.Path().c_str(), 1);
        App = std::make_unique<condavero::clsVCLApplication>("Condavero", "CV", "");
    }
    void TearDown() override
    {
        App.reset();
        if (hadConfig_)
            setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

    vornbase::testing::TempFolder Folder;
    std::unique_ptr<condavero::clsVCLApplication> App;

private:
    std::string oldConfig_;
    bool hadConfig_ = false;
};

}  // namespace commontest
