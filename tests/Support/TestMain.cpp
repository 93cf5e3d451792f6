// The main of every test program of qtk_add_test: GoogleTest's, with the
// time limit of one case (CaseTimeout.h).
#include <gtest/gtest.h>

#include "tests/Support/CaseTimeout.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    InstallCaseTimeout();
    return RUN_ALL_TESTS();
}
