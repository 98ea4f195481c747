/*
 * Tells the type registry which fields and methods of the room components can be named in scene
 * data. One function makes a RegisterType call per component, pairing its text name with a builder
 * that lists members under their own names and gives some numbers a lower limit. It holds no state
 * and no game logic. Members that are left out are run-time state or are driven from code, so the
 * lists also show where scene data ends and the components' own work begins.
 */
#include "rooms/register_room_types.h"

#include "platform/anim/animator.h"
#include "platform/camera/virtual_camera.h"
#include "platform/fx/particle_effect.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/collider.h"
#include "platform/render/character_look.h"
#include "platform/serial/registry.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "player/stacker.h"
#include "player/trigger_point.h"
#include "rooms/ashenebul.h"
#include "rooms/bookshelf.h"
#include "rooms/cleaner_broom.h"
#include "rooms/cleaner_woman.h"
#include "rooms/dasalagebeli.h"
#include "rooms/hallway_controller.h"
#include "rooms/kedlebis_chamwevi.h"
#include "rooms/magida_controller.h"
#include "rooms/room_controller.h"
#include "rooms/room_places.h"
#include "rooms/toilet_door.h"
#include "students/customer.h"
#include "students/order_area.h"

// The names are plain strings that the compiler does not tie to the members. After a member is
// renamed, changing its string as well cuts off scene files that still use the old name.
void RegisterRoomTypes() {
    RegisterType<TualetController>("TualetController", [](TypeBuilder<TualetController>& t) {
        t.Field("isTaken", &TualetController::isTaken);
        t.Field("hasStudent", &TualetController::hasStudent);
        t.Field("studentIsComing", &TualetController::studentIsComing);
        t.Field("ownerRoom", &TualetController::ownerRoom);
        t.Field("student", &TualetController::student);
        t.Field("tualeti", &TualetController::tualeti);
        t.Field("shesaxediPoint", &TualetController::shesaxediPoint);
        t.Field("noTualet", &TualetController::noTualet);
        t.Field("ramdenXmarebashiGaiwevs", &TualetController::ramdenXmarebashiGaiwevs).AtLeast(1);
        t.Field("naxmar", &TualetController::naxmar).AtLeast(0);
        t.Field("paperReceivePoint", &TualetController::paperReceivePoint);
        t.Field("karebisTrigger", &TualetController::karebisTrigger);
        t.Field("ToiletAnimator", &TualetController::ToiletAnimator);
        t.Field("needTualetisQagald", &TualetController::needTualetisQagald);
        t.Field("giveTualetisQagaldTrigger", &TualetController::giveTualetisQagaldTrigger);
        t.Field("tualetingTime", &TualetController::tualetingTime).AtLeast(0);
        t.Field("trigger", &TualetController::trigger);
        t.Field("dasacle", &TualetController::dasacle);
        t.Field("defaulscl", &TualetController::defaulscl);
        t.Method("ReceiveTualetQagald", &TualetController::ReceiveTualetQagald);
        t.Method("Scaler", &TualetController::Scaler);
    });
    RegisterType<CafeteriaController>("CafeteriaController", [](TypeBuilder<CafeteriaController>& t) {
        t.Field("needsCleaning", &CafeteriaController::needsCleaning);
        t.Field("isTaken", &CafeteriaController::isTaken);
        t.Field("hasStudent", &CafeteriaController::hasStudent);
        t.Field("ownerRoom", &CafeteriaController::ownerRoom);
        t.Field("student", &CafeteriaController::student);
        t.Field("magida", &CafeteriaController::magida);
        t.Field("tefshisAsagebi", &CafeteriaController::tefshisAsagebi);
        t.Field("cafeMagida", &CafeteriaController::cafeMagida);
        t.Field("eatingParticle", &CafeteriaController::eatingParticle);
        t.Field("cafeteriaTime", &CafeteriaController::cafeteriaTime).AtLeast(0);
        t.Method("FindOwnerRoom", &CafeteriaController::FindOwnerRoom);
    });
    RegisterType<CafeteriisMagida>("CafeteriisMagida", [](TypeBuilder<CafeteriisMagida>& t) {
        t.Field("danagvianebuliTefsh", &CafeteriisMagida::danagvianebuliTefsh).AtLeast(0);
    });
    // claimant and claimed are not listed, so a spot loaded with isTaken set has claimed false;
    // Tick then does not free it. No method is listed either, as the play is started from code by
    // the student.
    RegisterType<PlaygroundController>("PlaygroundController", [](TypeBuilder<PlaygroundController>& t) {
        t.Field("needsCleaning", &PlaygroundController::needsCleaning);
        t.Field("isTaken", &PlaygroundController::isTaken);
        t.Field("hasStudent", &PlaygroundController::hasStudent);
        t.Field("ownerRoom", &PlaygroundController::ownerRoom);
        t.Field("student", &PlaygroundController::student);
        t.Field("satamasho", &PlaygroundController::satamasho);
        t.Field("dasalagebeliObject", &PlaygroundController::dasalagebeliObject);
        // The wait after the pose. For a slide, a value of at least 1 lets the 1 s run reach its
        // end before the student is sent home; 0 ends the play at once.
        t.Field("playgroundTime", &PlaygroundController::playgroundTime).AtLeast(0);
        t.Field("isSlide", &PlaygroundController::isSlide);
        t.Field("slideStart", &PlaygroundController::slideStart);
        t.Field("slideFinish", &PlaygroundController::slideFinish);
        t.Field("isSwing", &PlaygroundController::isSwing);
        t.Field("isChair", &PlaygroundController::isChair);
        // If this is loaded as true, Tick takes the spot to be off the list already and does not
        // remove it, so the value has to agree with needsCleaning.
        t.Field("chacha", &PlaygroundController::chacha);
    });
    RegisterType<ToiletDoor>("ToiletDoor", [](TypeBuilder<ToiletDoor>& t) {
        t.Field("animator", &ToiletDoor::animator);
        t.Field("openAngle", &ToiletDoor::openAngle);
    });
    RegisterType<CleanerWoman>("CleanerWoman", [](TypeBuilder<CleanerWoman>& t) {
        t.Field("goingToClean", &CleanerWoman::goingToClean);
        t.Field("restingPlace", &CleanerWoman::restingPlace);
        t.Field("agent", &CleanerWoman::agent);
        t.Field("animator", &CleanerWoman::animator);
        // Rooms write to this queue as well: a lesson's end appends the desks' tidy point and
        // DaalageMagidebi removes it, so entries from a scene stand ahead of those added in play.
        t.Field("womanGasasuftaveblebi", &CleanerWoman::womanGasasuftaveblebi);
        t.Field("mandziliGasasuftaveblamde", &CleanerWoman::mandziliGasasuftaveblamde).AtLeast(0);
        t.Field("dalodebisDro", &CleanerWoman::dalodebisDro).AtLeast(0);
    });
    RegisterType<CleanerBroom>("CleanerBroom", [](TypeBuilder<CleanerBroom>& t) {
        t.Field("animator", &CleanerBroom::animator);
        t.Field("broom", &CleanerBroom::broom);
    });
    RegisterType<Dasalagebeli>("Dasalagebeli", [](TypeBuilder<Dasalagebeli>& t) {
        t.Field("ownerRoom", &Dasalagebeli::ownerRoom);
        t.Field("ownerCafeteria", &Dasalagebeli::ownerCafeteria);
        t.Field("cafeteriaMagida", &Dasalagebeli::cafeteriaMagida);
        t.Field("ownerPlayground", &Dasalagebeli::ownerPlayground);
        t.Field("startScale", &Dasalagebeli::startScale);
        t.Field("dalagebuli", &Dasalagebeli::dalagebuli);
        t.Field("dasalagebeli", &Dasalagebeli::dasalagebeli);
        t.Field("cleanImage", &Dasalagebeli::cleanImage);
        t.Field("trigger", &Dasalagebeli::trigger);
        t.Field("sparkle", &Dasalagebeli::sparkle);
        t.Field("cleaningParticle", &Dasalagebeli::cleaningParticle);
        t.Field("tutorialArrow", &Dasalagebeli::tutorialArrow);
        t.Field("isBookShelf", &Dasalagebeli::isBookShelf);
        t.Field("bookTrigger", &Dasalagebeli::bookTrigger);
        t.Method("CleaningParticle", &Dasalagebeli::CleaningParticle);
        t.Method("CleanUp", &Dasalagebeli::CleanUp);
        // Also called directly from code: by a room for its board and bookshelf when a lesson
        // ends, and by a play spot for its toy. A changed signature has to suit those calls as
        // well as this registration.
        t.Method("CleanDown", &Dasalagebeli::CleanDown);
        t.Method("GooooIdle", &Dasalagebeli::GooooIdle);
        // The same method name is registered for Bookshelf and RoomController, each time bound to
        // that type's own member, so changing one leaves the others as they are.
        t.Method("CheckIfPlayerHasToiletPaperInHand", &Dasalagebeli::CheckIfPlayerHasToiletPaperInHand);
        t.Method("RemoveGasasuftaveblebi", &Dasalagebeli::RemoveGasasuftaveblebi);
    });
    // StartLearning is not among the methods because it is a Routine that the room starts for its
    // desks with StartRoutine; BookLanded and CleanDown are private steps of the desk's own cycle.
    RegisterType<MagidaController>("MagidaController", [](TypeBuilder<MagidaController>& t) {
        t.Field("startScale", &MagidaController::startScale);
        t.Field("isTaken", &MagidaController::isTaken);
        t.Field("hasStudent", &MagidaController::hasStudent);
        t.Field("ownerRoom", &MagidaController::ownerRoom);
        t.Field("student", &MagidaController::student);
        t.Field("skami", &MagidaController::skami);
        t.Field("shesaxediPoint", &MagidaController::shesaxediPoint);
        t.Field("sparkle", &MagidaController::sparkle);
        t.Field("cleaningParticle", &MagidaController::cleaningParticle);
        // The constructor sets this to true, so a new desk starts out needing a book unless the
        // loaded value says otherwise.
        t.Field("needBook", &MagidaController::needBook);
        t.Field("listeningParticle", &MagidaController::listeningParticle);
        t.Field("bookReceivePoint", &MagidaController::bookReceivePoint);
        t.Field("needBookIcon", &MagidaController::needBookIcon);
        t.Field("bookObj", &MagidaController::bookObj);
        t.Field("giveBookTrigger", &MagidaController::giveBookTrigger);
        // Overwritten on the first tick with the room's lessonLearningTime when ownerRoom is set,
        // so a value given here lasts only for a desk without a room.
        t.Field("learningTime", &MagidaController::learningTime);
        t.Field("dalagebuli", &MagidaController::dalagebuli);
        t.Field("dasalagebeli", &MagidaController::dasalagebeli);
        t.Field("dasacle", &MagidaController::dasacle);
        t.Field("defaulscl", &MagidaController::defaulscl);
        t.Field("tutorialArrow", &MagidaController::tutorialArrow);
        t.Field("airiosTuara", &MagidaController::airiosTuara);
        t.Method("ReceiveBook", &MagidaController::ReceiveBook);
        t.Method("Scaler", &MagidaController::Scaler);
        t.Method("CleanUp", &MagidaController::CleanUp);
        t.Method("CleaningParticle", &MagidaController::CleaningParticle);
        t.Method("StopCleaningParticle", &MagidaController::StopCleaningParticle);
    });
    RegisterType<Bookshelf>("Bookshelf", [](TypeBuilder<Bookshelf>& t) {
        t.Field("isBookShelf", &Bookshelf::isBookShelf);
        t.Field("ownerRoom", &Bookshelf::ownerRoom);
        t.Field("bookTemplate", &Bookshelf::bookTemplate);
        t.Field("bookSpawnPoint", &Bookshelf::bookSpawnPoint);
        t.Field("jumpPower", &Bookshelf::jumpPower);
        t.Field("jumpTime", &Bookshelf::jumpTime);
        t.Field("triggerCollider", &Bookshelf::triggerCollider);
        t.Field("trigger", &Bookshelf::trigger);
        t.Method("SpawnBook", &Bookshelf::SpawnBook);
        t.Method("CheckIfPlayerHasToiletPaperInHand", &Bookshelf::CheckIfPlayerHasToiletPaperInHand);
    });
    // playerCam and hahaha are left out as run-time state: the first is looked up in OnEnable, the
    // second marks a full classroom that was already moved between the registry's lists.
    RegisterType<RoomController>("RoomController", [](TypeBuilder<RoomController>& t) {
        // Recomputed by every Tick from whether Gasasuftaveblebi is empty, so a loaded value lasts
        // only until the first one.
        t.Field("dirtyRoom", &RoomController::dirtyRoom);
        // A room loaded with false and no saved flag opens itself as soon as it is enabled; true
        // skips the opening and with it the added student places.
        t.Field("isUnlocked", &RoomController::isUnlocked);
        t.Field("isFull", &RoomController::isFull);
        t.Field("students", &RoomController::students);
        // Added once to the student limit, when a classroom first opens: 4 takes a limit of 4 to
        // 8. The tests for a full room do not read it; they use the fixed counts 3 and 4.
        t.Field("ramdenStudentsItevs", &RoomController::ramdenStudentsItevs);
        t.Field("roomCam", &RoomController::roomCam);
        t.Field("roomPrice", &RoomController::roomPrice);
        t.Field("fulisDamyreli", &RoomController::fulisDamyreli);
        t.Field("roomAnimator", &RoomController::roomAnimator);
        t.Field("needsCleaning", &RoomController::needsCleaning);
        t.Field("roomCleaner", &RoomController::roomCleaner);
        t.Field("hasMagidas", &RoomController::hasMagidas);
        t.Field("magidaIndex", &RoomController::magidaIndex);
        t.Field("lessonLearningTime", &RoomController::lessonLearningTime);
        // Order matters. Entry 0 gives the lesson length, entry 3 is the desk whose seated student
        // lets the lesson start, and with fewer than four entries no lesson starts.
        t.Field("magidaControllers", &RoomController::magidaControllers);
        t.Field("wignianiMagida", &RoomController::wignianiMagida);
        t.Field("startSwavling", &RoomController::startSwavling);
        t.Field("dafa", &RoomController::dafa);
        t.Field("dafisNaweri", &RoomController::dafisNaweri);
        t.Field("bookshelf", &RoomController::bookshelf);
        t.Field("Gasasuftaveblebi", &RoomController::Gasasuftaveblebi);
        t.Field("dasalagebelia", &RoomController::dasalagebelia);
        // The object needs a TriggerPoint for the player's part of the tidying: its
        // activePlayerIndex decides whether the broom and the cleaning animations come out, and
        // without one they do not.
        t.Field("magidebisDasalagebeliTrigger", &RoomController::magidebisDasalagebeliTrigger);
        // A number here, counting how often the desks were tidied; the same name on a desk is its
        // tidy model.
        t.Field("dalagebuli", &RoomController::dalagebuli);
        t.Field("teacher", &RoomController::teacher);
        t.Field("teacherAnimator", &RoomController::teacherAnimator);
        // Walked in list order with equal time for each point, so adding one shortens the rest: in
        // a 12 s lesson a fourth point cuts the legs from 4 s to 3 s.
        t.Field("teacherMovePoints", &RoomController::teacherMovePoints);
        t.Field("canGaredanChawevaKedlis", &RoomController::canGaredanChawevaKedlis);
        t.Field("isTualet", &RoomController::isTualet);
        t.Field("tualetIndex", &RoomController::tualetIndex);
        // tualetIndex is held to at most this list's size, and a toilet room whose list is empty
        // is taken off the registry.
        t.Field("tualetControllers", &RoomController::tualetControllers);
        t.Field("isCafeteria", &RoomController::isCafeteria);
        t.Field("dasadjomIndex", &RoomController::dasadjomIndex);
        t.Field("cafeteriaControllers", &RoomController::cafeteriaControllers);
        t.Field("isPlayground", &RoomController::isPlayground);
        t.Field("satamashoIndex", &RoomController::satamashoIndex);
        t.Field("playgroundControllers", &RoomController::playgroundControllers);
        t.Field("kedlebiChaweulia", &RoomController::kedlebiChaweulia);
        t.Field("ramdenzeChaiwios", &RoomController::ramdenzeChaiwios).AtLeast(0);
        t.Field("chawevisDro", &RoomController::chawevisDro).AtLeast(0);
        t.Field("chasaweviKedlebi", &RoomController::chasaweviKedlebi);
        t.Field("gasaqrobiObjects", &RoomController::gasaqrobiObjects);
        t.Field("tutorialArrow", &RoomController::tutorialArrow);
        // A tidying starts with this call, which plays the desks' particles. StopCleaningParticle
        // ends them without tidying, while DaalageMagidebi ends them and tidies the desks.
        t.Method("MagidebiCleaningParticle", &RoomController::MagidebiCleaningParticle);
        t.Method("StopCleaningParticle", &RoomController::StopCleaningParticle);
        t.Method("DaalageMagidebi", &RoomController::DaalageMagidebi);
        t.Method("KedlebisChaweva", &RoomController::KedlebisChaweva);
        t.Method("OnPlayerEnteredHospital", &RoomController::OnPlayerEnteredHospital);
        t.Method("TriggerExitOn_Enter", &RoomController::TriggerExitOn_Enter);
        t.Method("OnPlayerExitedHospital", &RoomController::OnPlayerExitedHospital);
        t.Method("TriggerExitOn_Exit", &RoomController::TriggerExitOn_Exit);
        t.Method("CheckIfPlayerHasToiletPaperInHand", &RoomController::CheckIfPlayerHasToiletPaperInHand);
    });
    RegisterType<KedlebisChamwevi>("KedlebisChamwevi", [](TypeBuilder<KedlebisChamwevi>& t) {
        t.Field("kedlebiChaweulia", &KedlebisChamwevi::kedlebiChaweulia);
        t.Field("ramdenzeChaiwios", &KedlebisChamwevi::ramdenzeChaiwios).AtLeast(0);
        t.Field("chawevisDro", &KedlebisChamwevi::chawevisDro).AtLeast(0);
        t.Field("chasaweviKedlebi", &KedlebisChamwevi::chasaweviKedlebi);
        // Paired with chasaweviKedlebi by position: entry 2 here belongs to wall 2 there, so
        // reordering one list means reordering the other.
        t.Field("gasaqrobiObjects", &KedlebisChamwevi::gasaqrobiObjects);
        t.Method("KedlebisChaweva", &KedlebisChamwevi::KedlebisChaweva);
        // Listed for this type only; RoomController registers KedlebisChaweva alone.
        t.Method("KedlebisAweva", &KedlebisChamwevi::KedlebisAweva);
    });
    RegisterType<HallwayController>("HallwayController", [](TypeBuilder<HallwayController>& t) {
        t.Field("isUnlocked", &HallwayController::isUnlocked);
        t.Field("roomAnimator", &HallwayController::roomAnimator);
    });
    RegisterType<NavAreaOpener>("NavAreaOpener",
                                [](TypeBuilder<NavAreaOpener>& t) { t.Field("area", &NavAreaOpener::area); });
    RegisterType<AshenebulClassroom>("AshenebulClassroom", [](TypeBuilder<AshenebulClassroom>& t) {
        t.Field("room", &AshenebulClassroom::room);
    });
    RegisterType<AshenebulToilet>("AshenebulToilet", [](TypeBuilder<AshenebulToilet>& t) {
        t.Field("room", &AshenebulToilet::room);
        t.Field("tualet", &AshenebulToilet::tualet);
    });
}
