// The time limit of one test case where a program runs many cases in one
// process (CTest runs a test program once per suite): a case that runs longer
// than QTK_CASE_TIMEOUT seconds (the environment; none when unset) stops the
// program with a message naming the case, so a hang in one case fails within
// the limit and says where, as when every case ran in its own process.
#pragma once

// Installs the limit's watch in GoogleTest's listeners; call after
// InitGoogleTest, once.
void InstallCaseTimeout();
