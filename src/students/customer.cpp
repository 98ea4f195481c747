// Stand-in until the student's own behaviour lands: enough for rooms and desks to hand students on.
#include "students/customer.h"

void Customer::OnEnable() {}
void Customer::Tick() {}
bool Customer::pathComplete() { return false; }
void Customer::MoveAtPoint() {}
void Customer::GanulebaYvelafris() {}
void Customer::ChooseOtherRoom() {}
void Customer::ChooseOtherRoomWithDraw(int) {}
void Customer::OnFinishMove() {}
