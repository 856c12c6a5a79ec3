#pragma once

namespace zalvort::input {

// b when b = c; otherwise a when a = b or a = c; otherwise -1.
int majorityOfThree(int a, int b, int c);

}  // namespace zalvort::input
