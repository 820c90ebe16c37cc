#include <cerrno>
#include <cstdlib>

#include <gtest/gtest.h>

#include <allegro.h>

namespace {

// No display, no window: memory bitmaps and a writable key[] are all we need.
class SemSistema : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0);
        set_color_depth(32);
    }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new SemSistema);
    return RUN_ALL_TESTS();
}
