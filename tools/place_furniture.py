#!/usr/bin/env python3
"""The cafeteria's and the playground's furniture: tables with their seats, the plate counter, a slide, a
swing and a chair, their messy looks and tidy points, the rooms' signs, money dropper and camera.

  tools/place_furniture.py fixture FILE
      writes a small walkable scene holding both rooms (tests/rooms/fixtures/cafeteria_playground.json)
  tools/place_furniture.py fragment cafeteria|playground ROOM_PATH
      prints the components and children to add to the room object at ROOM_PATH of the game scene
      (components after the ones it has, children at the end of its list)

Every reference is written from the room's own path, so the furniture works wherever the room sits.
Positions are the room's local metres: x right, z away from the camera, the room about 10 x 10 m.
"""
import json
import sys


def shape(kind, size, color, **extra):
    d = {"type": "Shape", "kind": kind, "size": size, "color": color}
    d.update(extra)
    return d


def obj(name, pos=None, components=None, children=None, **extra):
    o = {"name": name}
    if pos is not None:
        o["position"] = pos
    o.update(extra)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def part(name, pos, kind, size, color, **extra):
    return obj(name, pos, [shape(kind, size, color)], **extra)


def ring_labels(target, color):
    return obj("Labels", None, [{"type": "Canvas", "scaleMode": "ScaleWithScreenSize",
                                 "referenceResolution": [1080, 1920], "match": 0.5}],
               [obj("Ring", None, [{"type": "UiRect", "size": [150, 150]},
                                   {"type": "WorldPanel", "target": target, "worldOffset": [0, 0.05, 0]},
                                   {"type": "UiImage", "sprite": "ring", "color": color, "fillMethod": "Radial360",
                                    "fillOrigin": "Top", "fillAmount": 0}])])


def tidy_point(owner, pos):
    """The point a player or a cleaner stands on to tidy `owner`; shown while it is messy."""
    path = owner + "/TidyPoint"
    return obj("TidyPoint", pos, [
        {"type": "SphereCollider", "isTrigger": True, "radius": 0.6, "center": [0, 0.5, 0]},
        {"type": "TriggerPoint", "delayOnTriggerPreparing": 1.2, "playerIndexList": [0, 1], "canTake": True,
         "actionAfter_StopOnTrigger": [{"target": owner, "method": "CleanUp"},
                                       {"target": "Managers", "method": "audioManager.PlayAudio", "arg": "sweep"}],
         "actionAfter_EnterOnTrigger": [{"target": owner, "method": "CleaningParticle"}],
         "actionAfter_CancelPreparingTrigger": [{"target": owner, "method": "GooooIdle"}],
         "fillerImg": path + "/Labels/Ring"},
        shape("Cylinder", [0.96, 0.02, 0.96], [1, 1, 1, 0.55], center=[0, 0.02, 0], castShadow=False)],
        [ring_labels(path, "#a5d6a7")], tag="TriggerPoint", layer="Trigger", active=False)


def sparkle():
    return obj("Sparkle", None, [{"type": "ParticleEffect", "looping": False, "duration": 0.4, "playOnEnable": False,
                                  "burstCount": 14, "lifetime": 0.6, "startSpeed": 2, "startSize": 0.15,
                                  "startColor": [1, 1, 0.6, 1], "endColor": [1, 1, 1, 0], "shape": "Sphere",
                                  "maxParticles": 20}])


def messy_thing(path, name, pos, tidy, messy, sign_height, point_pos, extra_fields, extra_components=(),
                rotation=None):
    """A thing with a tidy and a messy model (a Dasalagebeli), its sign, sparkle and tidy point."""
    me = path + "/" + name
    fields = {"type": "Dasalagebeli", "startScale": [1, 1, 1], "dalagebuli": me + "/Tidy",
              "dasalagebeli": me + "/Messy", "cleanImage": me + "/Sign", "trigger": me + "/TidyPoint",
              "sparkle": me + "/Sparkle"}
    fields.update(extra_fields)
    extra = {"rotation": rotation} if rotation else {}
    return obj(name, pos, list(extra_components) + [fields], [
        obj("Tidy", None, None, tidy),
        obj("Messy", None, None, messy, scale=[0, 0, 0]),
        part("Sign", [0, sign_height, 0], "Sphere", [0.4, 0.4, 0.4], "#ff7043", active=False),
        sparkle(),
        tidy_point(me, point_pos)], **extra)


# --- cafeteria ---------------------------------------------------------------------------------------

TABLES = [(-2.0, -0.6), (2.0, -0.6)]  # table centres; each has a seat on its near and far side


def table_model(dirty):
    top = "#d7ccc8" if not dirty else "#bcaaa4"
    parts = [part("Top", [0, 0.72, 0], "Box", [1.6, 0.08, 1.0], top),
             part("Leg", [0, 0.36, 0], "Cylinder", [0.18, 0.7, 0.18], "#8d6e63")]
    for n, z in (("Near", -0.28), ("Far", 0.28)):
        if not dirty:
            parts.append(part("Tray" + n, [0, 0.77, z], "Box", [0.5, 0.02, 0.34], "#90caf9"))
        else:
            parts += [part("Plate" + n, [0.15 if z < 0 else -0.2, 0.78, z], "Cylinder", [0.34, 0.03, 0.34], "#fafafa",
                           rotation=[0, 0, 8 if z < 0 else -6]),
                      part("Leftover" + n, [0.2 if z < 0 else -0.15, 0.81, z + 0.05], "Sphere", [0.14, 0.06, 0.12],
                           "#8d6e63"),
                      part("Spill" + n, [-0.35 if z < 0 else 0.4, 0.765, z], "Cylinder", [0.3, 0.01, 0.22], "#ff8a65")]
    return parts


def seat(room, table_name, name, pos, facing_far):
    group = room + "/Tables"
    me = group + "/" + name
    stool_z = -0.05 if facing_far else 0.05
    return obj(name, pos, [{"type": "CafeteriaController", "ownerRoom": room, "magida": me,
                            "tefshisAsagebi": group + "/Plates/Pick" + name[-2:],
                            "cafeMagida": group + "/" + table_name, "eatingParticle": me + "/Eating",
                            "cafeteriaTime": 5}],
               [part("Stool", [0, 0.22, stool_z], "Cylinder", [0.42, 0.44, 0.42], "#4db6ac"),
                obj("Eating", [0, 1.0, 0.3 if facing_far else -0.3],
                    [{"type": "ParticleEffect", "looping": True, "duration": 1, "playOnEnable": False,
                      "emissionRate": 8, "lifetime": 0.5, "startSpeed": 0.6, "startSize": 0.07,
                      "startColor": [1, 0.85, 0.5, 1], "endColor": [1, 1, 1, 0], "shape": "Sphere",
                      "maxParticles": 10}])])


def cafeteria(room, with_counter=False):
    """Tables, seats and plates under `room`/Tables; the serving counter itself only when asked (the
    game's cafeteria has its own along the back wall, local z 4.3)."""
    group = room + "/Tables"
    children, seats = [], []
    for i, (x, z) in enumerate(TABLES, start=1):
        table = "Table%d" % i
        near, far = "Seat%dA" % i, "Seat%dB" % i
        seats += [group + "/" + near, group + "/" + far]
        # The table's mess clears its near seat: a messy meal at the far seat leaves that seat marked
        # until the next messy meal at the near one is tidied.
        children.append(messy_thing(group, table, [x, 0, z], table_model(False), table_model(True), 1.6,
                                    [1.3, 0, -0.9], {"ownerRoom": room, "cafeteriaMagida": True,
                                                     "ownerCafeteria": group + "/" + near},
                                    [{"type": "CafeteriisMagida"}]))
        children.append(seat(room, table, near, [x, 0, z - 0.85], True))
        children.append(seat(room, table, far, [x, 0, z + 0.85], False))
    # A plate stack on the counter per seat, and in front of it the point where the seat's student takes one.
    stacks = []
    for i, name in enumerate(("1A", "1B", "2A", "2B")):
        x = -1.8 + 1.2 * i
        stacks += [part("Stack" + name, [x, 0.99, 0], "Cylinder", [0.34, 0.16, 0.34], "#fafafa"),
                   obj("Pick" + name, [x, 0, -0.8])]
    children.append(obj("Plates", [0, 0, 4.3], None, stacks))
    out = [obj("Tables", None, None, children)]
    if with_counter:
        out += [part("Counter", [0, 0.45, 4.3], "Box", [5, 0.9, 0.8], "#ffb74d"),
                part("CounterTop", [0, 0.92, 4.3], "Box", [5.2, 0.06, 0.9], "#fff3e0")]
        out += room_extras(room, dropper=True)
    return {"cafeteriaControllers": seats}, out


# --- playground --------------------------------------------------------------------------------------

def slide_model(dirty):
    rail = "#1e88e5"
    chute = "#ffca28" if not dirty else "#e0b020"
    parts = [part("PostL", [-0.35, 0.8, -0.9], "Box", [0.08, 1.6, 0.08], rail),
             part("PostR", [0.35, 0.8, -0.9], "Box", [0.08, 1.6, 0.08], rail),
             part("Deck", [0, 1.55, -0.9], "Box", [0.8, 0.08, 0.6], "#42a5f5"),
             part("Chute", [0, 0.85, 0.35], "Box", [0.7, 0.06, 2.6], chute, rotation=[33, 0, 0]),
             part("Lip", [0, 0.08, 1.55], "Box", [0.7, 0.06, 0.4], chute)]
    for i, y in enumerate([0.3, 0.7, 1.1]):
        parts.append(part("Step%d" % i, [0, y, -1.25], "Box", [0.6, 0.05, 0.12], rail))
    if dirty:
        parts += [part("Mud1", [0.1, 1.06, 0.1], "Box", [0.4, 0.03, 0.35], "#5d4037", rotation=[33, 20, 0]),
                  part("Mud2", [-0.15, 0.6, 0.8], "Box", [0.32, 0.03, 0.3], "#4e342e", rotation=[33, -15, 0]),
                  part("Wrapper", [0.45, 0.04, 1.9], "Box", [0.2, 0.04, 0.14], "#e91e63", rotation=[0, 30, 0])]
    return parts


def swing_model(dirty):
    seat_color = "#ef5350" if not dirty else "#b0413e"
    parts = [part("FrameL", [-0.9, 1.0, 0], "Box", [0.1, 2.0, 0.1], "#8d6e63"),
             part("FrameR", [0.9, 1.0, 0], "Box", [0.1, 2.0, 0.1], "#8d6e63"),
             part("Bar", [0, 2.0, 0], "Box", [1.9, 0.1, 0.1], "#6d4c41"),
             part("RopeL", [-0.28, 1.2, 0], "Box", [0.03, 1.6, 0.03], "#d7ccc8"),
             part("RopeR", [0.28, 1.2, 0], "Box", [0.03, 1.6, 0.03], "#d7ccc8"),
             part("Seat", [0, 0.42, 0], "Box", [0.65, 0.05, 0.3], seat_color)]
    if dirty:
        parts += [part("Mud", [0.1, 0.45, 0], "Box", [0.3, 0.02, 0.2], "#5d4037"),
                  part("Puddle", [0, 0.01, 0.5], "Cylinder", [0.6, 0.01, 0.45], "#6d4c41")]
    return parts


def chair_model(dirty):
    wood = "#a1887f" if not dirty else "#8d6e63"
    parts = [part("Seat", [0, 0.42, 0], "Box", [0.55, 0.07, 0.5], wood),
             part("Back", [0, 0.75, 0.24], "Box", [0.55, 0.6, 0.06], wood),
             part("Legs", [0, 0.2, 0], "Box", [0.5, 0.4, 0.45], "#6d4c41")]
    if dirty:
        parts += [part("Crumbs", [0.1, 0.47, -0.05], "Box", [0.25, 0.02, 0.2], "#ffcc80"),
                  part("Can", [0.35, 0.08, -0.3], "Cylinder", [0.1, 0.16, 0.1], "#43a047", rotation=[90, 0, 0])]
    return parts


SLIDE, SWING, CHAIR = (-6.0, 1.0), (-2.5, 2.0), (5.0, 1.0)  # clear of the site square and the door


def playground(room, with_extras=False):
    """The three play spots and their toys under `room`/Spots."""
    group = room + "/Spots"
    slide, swing, chair = group + "/Slide", group + "/Swing", group + "/Chair"
    at = lambda p: [p[0], 0, p[1]]
    children = [
        # Toys first: each spot names its toy, and each toy its spot.
        messy_thing(group, "SlideToy", at(SLIDE), slide_model(False), slide_model(True), 2.3, [1.0, 0, -1.2],
                    {"ownerRoom": room, "ownerPlayground": slide}),
        # A student on the swing turns to 225 degrees under the admitted students' parent (turned 180):
        # 45 degrees in the room, so the swing's frame is turned to match.
        messy_thing(group, "SwingToy", at(SWING), swing_model(False), swing_model(True), 2.5, [1.2, 0, -0.6],
                    {"ownerRoom": room, "ownerPlayground": swing}, rotation=[0, 45, 0]),
        # A chair student faces the camera (0 under a parent turned 180), its back to the backrest.
        messy_thing(group, "ChairToy", at(CHAIR), chair_model(False), chair_model(True), 1.5, [0.9, 0, -0.7],
                    {"ownerRoom": room, "ownerPlayground": chair}),
        obj("Slide", at(SLIDE), [{"type": "PlaygroundController", "ownerRoom": room, "satamasho": slide + "/Ladder",
                                  "dasalagebeliObject": group + "/SlideToy", "playgroundTime": 5, "isSlide": True,
                                  "slideStart": slide + "/Top",
                                  "slideFinish": [slide + "/Run0", slide + "/Run1", slide + "/Run2"]}],
            [obj("Ladder", [0, 0, -1.6]), obj("Top", [0, 1.6, -0.9]), obj("Run0", [0, 1.45, -0.75]),
             obj("Run1", [0, 0.75, 0.35]), obj("Run2", [0, 0.1, 1.6])]),
        obj("Swing", at(SWING), [{"type": "PlaygroundController", "ownerRoom": room, "satamasho": swing + "/Spot",
                                  "dasalagebeliObject": group + "/SwingToy", "playgroundTime": 5, "isSwing": True}],
            [obj("Spot", [0, 0, 0])]),
        obj("Chair", at(CHAIR), [{"type": "PlaygroundController", "ownerRoom": room, "satamasho": chair + "/Spot",
                                  "dasalagebeliObject": group + "/ChairToy", "playgroundTime": 5, "isChair": True}],
            [obj("Spot", [0, 0, 0])]),
        part("Sandpit", [SLIDE[0], 0.03, 3.4], "Box", [2.4, 0.06, 1.0], "#ffe082"),
    ]
    out = [obj("Spots", None, None, children)]
    if with_extras:
        out += room_extras(room, dropper=False)
    return {"playgroundControllers": [slide, swing, chair]}, out


def room_extras(room, dropper):
    out = [part("NeedsCleaning", [0, 3.2, 0], "Sphere", [0.6, 0.6, 0.6], "#ff7043", active=False),
           obj("RoomCam", [0, 11, -7], [{"type": "VirtualCamera", "priority": 0, "fieldOfView": 45, "lookAt": room,
                                         "lookAtOffset": [0, 0, 1]}])]
    if dropper:
        d = room + "/Dropper"
        out.append(obj("Dropper", [-3.0, 0, -3.6], [
            {"type": "BoxCollider", "isTrigger": True, "size": [2, 2, 1.4], "center": [0, 1, 0]},
            {"type": "FulisDamyreli", "ownerRoom": room, "price": 3, "fuliStacker": d + "/Pile"}],
            [obj("Pile", [2.4, 0, 0], [{"type": "Stacker", "collector": "#self/Holder", "tempCollector": "#self/Holder",
                                        "maxCountOf_Row": 3, "maxCountOf_Col": 2, "distanceEachBox": 0.55,
                                        "distanceEachBoxZ": 0.35, "distance_Y": 0.16, "scaleValue": [0.5, 0.15, 0.3],
                                        "receiveTime": 0.25}],
                 [obj("Holder", [-0.275, 0, -0.35]),
                  obj("PickUp", None, [{"type": "BoxCollider", "isTrigger": True, "size": [2.2, 1, 2.2],
                                        "center": [0, 0.5, 0]},
                                       {"type": "TriggerPoint", "delayOnTriggerPreparing": 0, "playerIndexList": [0],
                                        "canTake": True,
                                        "actionAfter_StopOnTrigger": [
                                            {"target": d, "method": "StartMoneyPickUp"},
                                            {"target": "Managers", "method": "audioManager.PlayAudio", "arg": "cash"}]}],
                      tag="TriggerPoint", layer="Trigger")])], layer="Trigger"))
    return out


# --- output ------------------------------------------------------------------------------------------

def compact(value, indent=0):
    """JSON with every object that fits in 110 columns on one line, as the game scene is written."""
    pad = " " * indent
    flat = json.dumps(value, separators=(", ", ": "))
    if len(pad) + len(flat) <= 110 or not isinstance(value, (dict, list)):
        return pad + flat
    if isinstance(value, list):
        return pad + "[\n" + ",\n".join(compact(v, indent + 1) for v in value) + "\n" + pad + "]"
    items = []
    for k, v in value.items():
        inner = compact(v, indent + 1).lstrip()
        items.append(pad + " " + json.dumps(k) + ": " + inner)
    return pad + "{\n" + ",\n".join(items) + "\n" + pad + "}"


def fixture():
    """Both rooms on one walkable floor, with what they need around them and nothing more."""
    cafe, play = "School/MiddleWing/Cafeteria", "School/NorthWing/Playground"
    cafe_fields, cafe_k = cafeteria(cafe, with_counter=True)
    play_fields, play_k = playground(play, with_extras=True)
    cafe_c = [dict({"type": "RoomController", "isCafeteria": True, "ramdenStudentsItevs": 4, "roomPrice": 0,
                    "roomCam": cafe + "/RoomCam", "fulisDamyreli": cafe + "/Dropper",
                    "needsCleaning": cafe + "/NeedsCleaning", "roomCleaner": "School/Cleaners/Cleaner_MiddleWing"},
                   **cafe_fields)]
    play_c = [dict({"type": "RoomController", "isPlayground": True, "ramdenStudentsItevs": 3, "roomPrice": 0,
                    "roomCam": play + "/RoomCam", "needsCleaning": play + "/NeedsCleaning",
                    "roomCleaner": "School/Cleaners/Cleaner_NorthWing"}, **play_fields)]
    return {"objects": [
        obj("Managers", None, [{"type": "GameManager"}, {"type": "GameController"}, {"type": "SaveSystemManager"}]),
        obj("Registry", None, [{"type": "RoomManager", "mimgebiArea": "School/Entrance",
                                "maximumRamdeniStudentSheidzlebaShignit": 8, "leavePoint": "School/Exit"}]),
        obj("MainCamera", [0, 16, -2], [{"type": "Camera", "fieldOfView": 50}], rotation=[60, 0, 0]),
        obj("School", None, None, [
            obj("Floor", [0, -0.1, 6], [
                {"type": "BoxCollider", "size": [14, 0.2, 26]},
                shape("Box", [14, 0.2, 26], "#e8f5e9"),
                {"type": "NavSurface", "cellSize": 0.2, "cellHeight": 0.1, "agentRadius": 0.3, "agentHeight": 1.6,
                 "agentClimb": 0.3, "floorLayers": ["Ground"], "wallLayers": ["Wall"], "searchExtents": [2, 2, 2]}],
                layer="Ground"),
            obj("Exit", [0, 0, -6]),
            obj("Entrance", None, [{"type": "OrderArea"}], [obj("Inside", None, rotation=[0, 180, 0])]),
            obj("Cleaners", None, None, [obj("Cleaner_MiddleWing", [6, 0, 0], [{"type": "CleanerWoman"}], active=False),
                                         obj("Cleaner_NorthWing", [6, 0, 12], [{"type": "CleanerWoman"}],
                                             active=False)]),
            obj("MiddleWing", None, None, [obj("Cafeteria", [0, 0, 0], cafe_c, cafe_k)]),
            obj("NorthWing", None, None, [obj("Playground", [0, 0, 12], play_c, play_k)])])]}


def fragment(kind, path):
    """What the room object at `path` of the game scene takes: the fields its RoomController gains, and
    the filled group (Tables or Spots) that replaces its empty one."""
    fields, children = (cafeteria if kind == "cafeteria" else playground)(path)
    return {"RoomController": fields, "children": children}


def main(argv):
    if len(argv) == 3 and argv[1] == "fixture":
        open(argv[2], "w").write(compact(fixture()) + "\n")
    elif len(argv) == 4 and argv[1] == "fragment" and argv[2] in ("cafeteria", "playground"):
        print(compact(fragment(argv[2], argv[3])))
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
