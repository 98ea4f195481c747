// Small files that must outlive the program, such as the player's settings file. On a desktop every file
// does; a browser page's file system lives in memory, so there a kept file's text is copied into
// localStorage when it is written and put back when the program starts.
// Cost: desktop nothing; browser one localStorage write of the file's text per Keep, one scan at Restore.
#pragma once

#include <string>

namespace KeptFiles {
/// Puts the kept files of `dir` back (browser); call before anything reads them.
void Restore(const std::string& dir);
/// Call after writing `path` (browser: copies its text to localStorage).
void Keep(const std::string& path);
}  // namespace KeptFiles
