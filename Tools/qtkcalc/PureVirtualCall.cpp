// A call of a pure virtual function (an object used while it is made or destroyed) ends the program
// with the message of the C++ runtime's own handler. Defined in the program so that the slots of
// the virtual tables that name it (some 33,000 in the rules' tables) are filled when the program is
// linked: the runtime's handler is in a shared library, and the dynamic loader would write each of
// those slots at start, touching every page of the tables.
#include <cstdio>
#include <exception>

extern "C" [[noreturn]] void __cxa_pure_virtual()
{
    std::fputs("pure virtual method called\n", stderr);
    std::terminate();
}
