// Starts the application once, on Qt's offscreen platform unless a platform was
// chosen, then runs every test.
#include <cstdlib>

#include <gtest/gtest.h>

#include "vcl/Forms.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    vcl::Application->Initialize();
    return RUN_ALL_TESTS();
}
