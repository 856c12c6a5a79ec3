/*
 * Gives the value that at least two of three inputs share, or -1 when all three differ.
 */
#include "zalvort/input/majority_of_three.h"

namespace zalvort::input {

int majorityOfThree(int a, int b, int c) {
    if (b == c) return b;
    if (a == b || a == c) return a;
    return -1;
}

}  // namespace zalvort::input
