// Which fixture pairs Box2D may let touch: a pair with a dynamic body or a trigger, of enabled
// colliders, whose layers collide and that no script told to ignore each other. Box2D's own
// category bits are not used.
#pragma once

#include <box2d/b2_world_callbacks.h>

class ContactFilter2D : public b2ContactFilter
{
public:
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
};
