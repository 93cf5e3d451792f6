// Texts kept once for the process.
#pragma once

#include <string>
#include <string_view>

// The text kept once for the process, byte for byte the one given: the same
// text gives the same address, and it is never freed. For the few hundred
// texts that hundreds of thousands of records share (quantity codes, bill
// descriptions, rule names), each record holding a pointer instead of a copy.
const std::string* KeptText(std::string_view text);
