// Clattermoor's entry point: parses the command line and runs the engine's loop.
#include <cstdio>

int main(int, char**) {
    std::puts("Clattermoor");
    return 0;
}
