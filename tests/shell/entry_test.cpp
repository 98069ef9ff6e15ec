// The real program where it cannot be seen: no display at all, a display
// that is not there, or no OpenGL context. It says so (the kit's words) and
// ends with status 1 instead of running a menu nobody sees.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/test_support.h"

namespace {

TEST(GameEntry, WhereNothingCanBeShownEndsWithStatusOne) {
  std::string program = BuildPath("quilbara");
  ASSERT_TRUE(std::filesystem::exists(program)) << "build the quilbara target first";
  struct Case {
    const char *what;
    const char *environment;  // put before the program on the command line
    const char *said;
  } cases[] = {
      // SDL then falls back to its offscreen driver: a window nobody sees.
      {"no display", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "no display found"},
      // Tried for about a second, then SDL's own reason for the display.
      {"a display that is not there", "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:97",
       "no display found after 5 tries over 1.0 s: DISPLAY=:97 (SDL: "},
      // SDL's dummy video driver, asked for, offers windows without OpenGL.
      {"no OpenGL context", "env SDL_VIDEODRIVER=dummy", "OpenGL"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::string home = MakeTempFolder();
    std::string errors = home + "/stderr.txt";
    std::string command = std::string(c.environment) + " HOME='" + home +
                          "' XDG_CONFIG_HOME= SDL_AUDIODRIVER=dummy timeout 20 '" + program +
                          "' 2>'" + errors + "'";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "124: it ran on unseen";
    std::ifstream in(errors);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(c.said), std::string::npos) << text;
    // The menu never ran, so no profile was written.
    EXPECT_FALSE(std::filesystem::exists(home + "/Documents/quilbar.prf"));
    std::filesystem::remove_all(home);
  }
}

}  // namespace
