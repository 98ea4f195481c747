// Stacker: lays out a pile of items (the children of a holder) in columns, rows and layers, at once or
// with flights into their slots; used by every visible pile and by the stacks the player carries.
// Cost: a layout walks every child of the holder once (O(items), no allocation); nothing per frame.
#pragma once

#include <vector>

#include "platform/math.h"
#include "platform/scene/scene.h"
#include "platform/scene/shape.h"

enum class RotationAxisType { x = 0, y = 1, z = 2 };

class Stacker : public Component {
public:
    Ref<Transform> collector;            ///< Holder; its children are the pile, the last child is the top.
    Ref<Transform> tempCollector;        ///< Animated items fly to its world position + their slot offset.
    Ref<Transform> followStartPoint;     ///< Point swaying items trail; landing point of thrown items.
    float offset = 0.1f;                 ///< Kept for scene data; nothing reads it.
    Vec2 rateRange{0.8f, 0.8f};          ///< Kept for scene data; nothing reads it.
    bool haveWobblinger = false;         ///< At start, move `collector` under the common sway holder.
    bool enableWobblingOnStart = false;  ///< At start, items that finish their flight begin swaying.
    float receiveTime = 0;               ///< Length of every placement flight. [s] [Limit: >= 0]
    int maxCountOf_Row = 1;              ///< R: row count and row divisor. [Limit: >= 1]
    int maxCountOf_Col = 1;              ///< C: column count. [Limit: >= 1]
    float distanceEachBox = 0;           ///< Column spacing along local x. [m]
    float distanceEachBoxZ = 0;          ///< Row spacing along local z. [m]
    float distance_Y = 0;                ///< Layer spacing along local y; also the sway height step. [m]
    int xDir = 1;                        ///< Direction factor along x (normally 1 or -1).
    int yDir = 1;                        ///< Direction factor along y.
    int zDir = 1;                        ///< Direction factor along z.
    Vec3 scaleValue{1, 1, 1};            ///< Local scale every item is given.
    bool randomRotation = false;         ///< Turn each item by a random whole angle about `rotationAxis`.
    RotationAxisType rotationAxis = RotationAxisType::y;
    int minRotation = 0;          ///< Lowest random turn. [deg]
    int maxRotation = 0;          ///< Random turns stay below this. [deg] [Limit: > minRotation]
    bool testingMode = false;     ///< Kept for scene data; nothing reads it.
    int testObjectsCount = 0;     ///< Items Fill makes in all. [Limit: >= 0]
    Template testObjectTemplate;  ///< Item made by Fill; none: a plain shape of `testObjectType`.
    ShapeKind testObjectType = ShapeKind::Box;
    std::vector<Ref<GameObject>> testSpawnedObjectsList;  ///< The items Fill made.

    /// Puts `item` on top of the pile (keeping its world pose), drops a pick-up effect there and lays
    /// the pile out again.
    void ReceiveItem(bool tweening, Transform* item, bool enableWobbling);
    /// The top item, or null (with a warning) when the pile is empty.
    Transform* GetLastObjectTrans();
    /// Lays out every child that is neither flying nor swaying.
    void SetUpStacker(bool withTweening, bool enableWobbling);
    /// Local slot position of item `index` (0 = bottom).
    Vec3 SlotPosition(int index);

    // Design-time tools (buttons while building a scene); no game logic calls them.
    void ClearAll();
    void ClearAdded();
    void Fill();
    void Test();

protected:
    void FirstTick() override;

private:
    Vec3 SlotTurn();
    int Rows();
    int Columns();
    bool warnedLayout_ = false;
};

// Layout: item i sits in column i mod C, row (i div C) mod R and layer i div (R × C), so each layer
// fills its R × C cells once, whatever R and C are.
// Animated layouts move in world space: the flight ends at tempCollector + slot, with the holder's
// rotation and scale ignored, so animated piles keep their holder unrotated and unscaled.
