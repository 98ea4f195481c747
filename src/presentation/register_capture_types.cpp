/*
 * Describes the three capture rigs to the type registry, as fields only: no methods are registered
 * and no limits are set.
 */
#include "presentation/register_capture_types.h"

#include "platform/anim/animator.h"
#include "platform/camera/virtual_camera.h"
#include "platform/fx/particle_effect.h"
#include "platform/nav/nav_agent.h"
#include "platform/serial/registry.h"
#include "presentation/cpi_ori_student.h"
#include "presentation/meotxecpi.h"
#include "presentation/toilet_cpi.h"
#include "rooms/magida_controller.h"
#include "rooms/room_controller.h"

void RegisterCaptureTypes() {
    // Has no inUse field, unlike the other two, so its keys act wherever the component ticks. The
    // walk, drive and bounce times are constants in its source and cannot be set from a scene.
    RegisterType<meotxecpi>("meotxecpi", [](TypeBuilder<meotxecpi>& t) {
        t.Field("studentTemplate", &meotxecpi::studentTemplate);
        t.Field("bus", &meotxecpi::bus);
        t.Field("finishPointBus", &meotxecpi::finishPointBus);
        t.Field("finishPointStudent", &meotxecpi::finishPointStudent);
        t.Field("studentSpawnPoint", &meotxecpi::studentSpawnPoint);
        t.Field("studentSpawnParticle", &meotxecpi::studentSpawnParticle);
        t.Field("cam1", &meotxecpi::cam1);
        t.Field("cam2", &meotxecpi::cam2);
    });
    RegisterType<ToiletCPI>("ToiletCPI", [](TypeBuilder<ToiletCPI>& t) {
        t.Field("inUse", &ToiletCPI::inUse);
        t.Field("allParticles", &ToiletCPI::allParticles);
        t.Field("particle1", &ToiletCPI::particle1);
        t.Field("particle2", &ToiletCPI::particle2);
        t.Field("vCma", &ToiletCPI::vCma);
    });
    // inUse starts false, so a scene has to set it before a key has an effect. The room and the
    // desk are separate references that the rig takes as given: the desk it marks as taken and the
    // room whose index it raises have to belong together.
    RegisterType<CPIOriStudent>("CPIOriStudent", [](TypeBuilder<CPIOriStudent>& t) {
        t.Field("inUse", &CPIOriStudent::inUse);
        t.Field("particle", &CPIOriStudent::particle);
        t.Field("animator", &CPIOriStudent::animator);
        t.Field("agent", &CPIOriStudent::agent);
        t.Field("archeuliRoom", &CPIOriStudent::archeuliRoom);
        t.Field("archeuliMagida", &CPIOriStudent::archeuliMagida);
        t.Field("vCam", &CPIOriStudent::vCam);
        t.Field("vCam2", &CPIOriStudent::vCam2);
        t.Field("canvas", &CPIOriStudent::canvas);
    });
}
