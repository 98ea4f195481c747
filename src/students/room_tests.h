// Whether a room can take one more student: the entrance's test and the test of a student choosing its
// next room after a lesson. The two differ on purpose (see the table at the end).
// Cost: a scan over the room's few places; no allocation.
#pragma once

class RoomController;

/// The entrance: a registered room with no kind that is not full, or one that passes its kind's test.
bool EntranceAccepts(const RoomController& room);
/// A student after a lesson: the same shape of rule with the stricter place tests of the choice.
bool ChoiceAccepts(const RoomController& room);

// Place tests (every test fails for a full room):
//   kind        entrance                                   choice after a lesson
//   toilet      a stall with paper                         a stall with paper, no student, not taken
//   classroom   a desk with a book, no student, not taken  (not asked)
//   cafeteria   sign hidden; a seat not messy or empty     sign hidden; a seat not messy, empty, no student
//   playground  sign hidden; a spot not taken              a spot not messy, no student, not taken
