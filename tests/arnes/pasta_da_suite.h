#pragma once
// A folder filled once for a whole suite (a staged install, an unpacked
// package or zip) for its tests to read: the suite's fixture derives from
// PastaDaSuite<itself> and fills it in a static `enche`.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "processo.h"

// Suite::enche(pasta) fills the folder and returns "" or what went wrong;
// then each test of the suite fails with that: GoogleTest would skip them,
// and CTest take that for no failure.
template <class Suite>
class PastaDaSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        pasta_ = std::make_unique<processo::Pasta>();
        falha = Suite::enche(pasta_->caminho());
    }
    static void TearDownTestSuite() { pasta_.reset(); }
    void SetUp() override { ASSERT_EQ(falha, "") << "the suite's set-up failed"; }
    static const std::string& pasta() { return pasta_->caminho(); }
    static inline std::string falha;

private:
    static inline std::unique_ptr<processo::Pasta> pasta_;
};
