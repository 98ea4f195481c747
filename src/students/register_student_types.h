// Registers the entrance, the room registry, students, clothes and money droppers for scene files.
#pragma once

void RegisterStudentTypes();
