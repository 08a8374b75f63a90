// The end-to-end tests' own main: started with --arranged-ride, the program is the game on an
// arranged ride (tests/e2e/arranged_ride.h) instead of the tests.
#include <gtest/gtest.h>

#include "tests/e2e/arranged_ride.h"

int main(int argc, char** argv) {
    int code = 0;
    if (e2e::playArrangedRide(argc, argv, code)) return code;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
