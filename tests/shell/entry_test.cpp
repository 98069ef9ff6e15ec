// The real program where no OpenGL context can be made: it says so (the
// kit's words) and ends with status 1 instead of running a menu nobody sees.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/test_support.h"

namespace {

TEST(GameEntry, WithoutAnOpenGLContextEndsWithStatusOne) {
  std::string program = BuildPath("quilbara");
  ASSERT_TRUE(std::filesystem::exists(program)) << "build the quilbara target first";
  std::string home = MakeTempFolder();
  std::string errors = home + "/stderr.txt";
  // SDL's dummy video driver offers windows without OpenGL.
  std::string command = "HOME='" + home + "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" +
                        program + "' 2>'" + errors + "'";
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::ifstream in(errors);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("OpenGL"), std::string::npos) << text;
  // The menu never ran, so no profile was written.
  EXPECT_FALSE(std::filesystem::exists(home + "/Documents/quilbar.prf"));
  std::filesystem::remove_all(home);
}

}  // namespace
