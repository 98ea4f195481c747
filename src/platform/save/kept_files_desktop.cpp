#include "platform/save/kept_files.h"

// Files on a desktop stay where they are written.
void KeptFiles::Restore(const std::string&) {}
void KeptFiles::Keep(const std::string&) {}
