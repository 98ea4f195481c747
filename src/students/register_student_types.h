// Registers the entrance, the room registry, students and money droppers for scene files.
#pragma once

void RegisterStudentTypes();
