// The reader of the XDG user-dirs.dirs file, for DocumentsFolder (system.cpp)
// and its tests and fuzz target.
// Kit-internal.
#pragma once

#include "kit/internal/kit_only.h"

#include <cstddef>
#include <string>

// The most of a user-dirs.dirs file that is read; a longer file is read up
// to its last whole line within it.
constexpr size_t kUserDirsBytes = 16384;

// XDG_DOCUMENTS_DIR from the text of a user-dirs.dirs file, which the shell
// would source: lines of `NAME=VALUE`, `#` comments, the value in double
// quotes (where "\" escapes only $ ` " and \), in single quotes (taken as it
// stands) or bare; a value starting with $HOME gets `home` (ignored when
// home is null or empty). A value that is not an absolute path, that names
// another variable, whose quote is not closed or that holds a control
// character (a NUL byte included) is ignored as if the line were absent; of
// the lines that remain the last wins. Trailing "/" are dropped. Empty when
// no line gives a folder.
std::string UserDirsDocuments(const char *text, size_t size, const char *home);
