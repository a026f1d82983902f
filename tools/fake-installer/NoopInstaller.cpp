// A windowless installer that does nothing: the yardstick of the run-overhead benchmark. Real
// installers are GUI programs, so this one is too (no console is made for it).

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    return 0;
}
