// The user-dirs.dirs reader on file texts: the shell's quoting, whole lines
// of any length, and values the shell would read otherwise ignored.
#include <gtest/gtest.h>

#include <string>

#include "kit/internal/user_dirs.h"

namespace {

const std::string kHome = "/home/ann";

// Passes the size explicitly, so a NUL byte inside the text reaches the reader. An empty result
// stands for no usable value.
std::string Documents(const std::string &text, const char *home = kHome.c_str()) {
  return UserDirsDocuments(text.data(), text.size(), home);
}

TEST(UserDirs, ValuesAsTheShellReadsThem) {
  const std::string longFolder = "/" + std::string(6000, 'p');
  struct Case {
    const char *name;
    // Single quotes keep $HOME literal, which leaves a path that does not start with a slash; like
    // other relative paths it gives the empty string.
    std::string text, want;
  } cases[] = {
      {"quoted home", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", kHome + "/Papers"},
      {"home alone", "XDG_DOCUMENTS_DIR=\"$HOME\"\n", kHome},
      {"absolute, trailing slashes", "XDG_DOCUMENTS_DIR=\"/srv/docs//\"\n", "/srv/docs"},
      {"no newline at the end", "XDG_DOCUMENTS_DIR=\"/srv/docs\"", "/srv/docs"},
      {"CRLF", "XDG_DOCUMENTS_DIR=\"/srv/docs\"\r\n", "/srv/docs"},
      {"blanks and a comment after", "XDG_DOCUMENTS_DIR=\"/srv/docs\"  # mine\n", "/srv/docs"},
      {"escaped quote", "XDG_DOCUMENTS_DIR=\"$HOME/a\\\"b\"\n", kHome + "/a\"b"},
      {"escaped backslash", "XDG_DOCUMENTS_DIR=\"$HOME/back\\\\slash\"\n", kHome + "/back\\slash"},
      {"backslash before a plain letter stays", "XDG_DOCUMENTS_DIR=\"$HOME/x\\y\"\n",
       kHome + "/x\\y"},
      {"escaped dollar", "XDG_DOCUMENTS_DIR=\"/a/\\$HOME\"\n", "/a/$HOME"},
      {"single quotes", "XDG_DOCUMENTS_DIR='/srv/a\\b'\n", "/srv/a\\b"},
      {"single-quoted $HOME is not expanded", "XDG_DOCUMENTS_DIR='$HOME/x'\n", ""},
      {"bare", "XDG_DOCUMENTS_DIR=$HOME/Bare\n", kHome + "/Bare"},
      {"bare with an escaped blank", "XDG_DOCUMENTS_DIR=/srv/a\\ b\n", "/srv/a b"},
      {"a line longer than any buffer", "XDG_DOCUMENTS_DIR=\"" + longFolder + "\"\n", longFolder},
      {"the last line wins",
       "XDG_DOCUMENTS_DIR=\"/one\"\nXDG_MUSIC_DIR=\"/m\"\n  XDG_DOCUMENTS_DIR=\"/two\"\n", "/two"},
      {"a commented-out line", "#XDG_DOCUMENTS_DIR=\"/old\"\n", ""},
  };
  for (const Case &c : cases) EXPECT_EQ(Documents(c.text), c.want) << c.name;
}

TEST(UserDirs, ValuesTheShellWouldReadOtherwiseAreIgnored) {
  const std::string good = "XDG_DOCUMENTS_DIR=\"/good\"\n";
  struct Case {
    const char *name;
    // A std::string because the NUL case needs its length spelled out: 28 characters reach the
    // closing quote, where a plain C string would end after 25.
    std::string line;
  } cases[] = {
      // In the shell a backslash at the line's end joins the next line.
      {"backslash at the end of an unclosed quote", "XDG_DOCUMENTS_DIR=\"$HOME/a\\\nb\"\n"},
      {"unclosed quote", "XDG_DOCUMENTS_DIR=\"/srv/docs\n"},
      {"unclosed single quote", "XDG_DOCUMENTS_DIR='/srv/docs\n"},
      {"NUL byte", std::string("XDG_DOCUMENTS_DIR=\"/srv/a\0b\"\n", 28)},
      {"tab", "XDG_DOCUMENTS_DIR=\"/srv/a\tb\"\n"},
      {"escape character", "XDG_DOCUMENTS_DIR=\"/srv/a\x1b[2Jb\"\n"},
      {"DEL", "XDG_DOCUMENTS_DIR=\"/srv/a\x7f\"\n"},
      {"another variable", "XDG_DOCUMENTS_DIR=\"$HOME/$USER\"\n"},
      {"not $HOME", "XDG_DOCUMENTS_DIR=\"$HOMEDIR/x\"\n"},
      {"command", "XDG_DOCUMENTS_DIR=\"/srv/`id`\"\n"},
      {"text after the quote", "XDG_DOCUMENTS_DIR=\"/srv/a\"b\n"},
      {"a second quoted part", "XDG_DOCUMENTS_DIR='/srv/it''s'\n"},
      {"bare word after a blank", "XDG_DOCUMENTS_DIR=/srv/a b\n"},
      {"relative", "XDG_DOCUMENTS_DIR=\"docs\"\n"},
      {"empty", "XDG_DOCUMENTS_DIR=\"\"\n"},
  };
  for (const Case &c : cases) {
    // On its own this cannot tell an ignored line from one that set an empty value, so each line
    // is tried again after a good one.
    EXPECT_EQ(Documents(c.line), "") << c.name;
    // Ignored as if absent: an earlier good line still counts.
    EXPECT_EQ(Documents(good + c.line), "/good") << c.name;
  }
  // $HOME without a home.
  EXPECT_EQ(Documents("XDG_DOCUMENTS_DIR=\"$HOME/x\"\n", nullptr), "");
  // Plain substitution of an empty home would give /x, which is absolute and would pass as a
  // folder, so an empty home has to count as none.
  EXPECT_EQ(Documents("XDG_DOCUMENTS_DIR=\"$HOME/x\"\n", ""), "");
}

TEST(UserDirs, ACommentLineOfAnyLengthIsOneLine) {
  // A reader of fixed-size pieces took the tail of a long comment for an
  // assignment of its own.
  for (size_t length : {100, 4094, 4095, 4096, 10000}) {
    // The assignment starts at offset length + 1. With 4094 it follows 4095 characters, what fgets
    // takes at a time into a 4096-byte buffer; with 4095 it follows 4096, a full block of that
    // size. Either way a reader working in such pieces would meet it at the start of one, where it
    // looks like a line of its own.
    const std::string text =
        "#" + std::string(length, 'x') + "XDG_DOCUMENTS_DIR=\"/taken-from-a-comment\"\n";
    EXPECT_EQ(Documents(text), "") << length;
  }
}

}  // namespace
