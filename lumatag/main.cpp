#include <iostream>

int main() {
    std::cerr << "lumatag: the barcoding program is not built yet.\n";
    return 0;
}
