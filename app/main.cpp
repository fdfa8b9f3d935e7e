// Placeholder entry point until the program's command line lands.
#include <cstdio>
int main() {
    std::puts("siren-city");
    return 0;
}
