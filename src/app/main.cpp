#include "app/startup.h"

int main(int argc, char** argv)
{
    // Hands the whole run, and its exit code, to ModBFF::Main.
    return ModBFF::Main(argc, argv);
}
