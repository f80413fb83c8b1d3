// After each step: which actor pairs started, kept and stopped touching and which shapes
// entered, stayed in and left triggers, told to the scene's reports.
#include "Platform/PhysicsKit/PhysicsKitInternal.h"
#include <algorithm>

namespace PhysicsKit
{
    namespace
    {
        bool IsTrigger(const Shape& shape) { return (shape.description.flags & kShapeTrigger) != 0; }

        // Whether the object is one Bullet made contacts with as a compound before a body's
        // one shape stood alone: every body's own object, and a static actor's of several.
        bool CarriedCompound(const btCollisionObject* object)
        {
            // The actor must name this very object as its own: another object that merely maps to
            // the actor does not count, and neither does an object without an actor.
            const Actor* actor = Detail::ActorOf(object);
            return actor != nullptr && actor->object == object && (actor->body != nullptr || actor->compound != nullptr);
        }

        // Pairs are reported in the order they always were: an object that carried a compound
        // before one that did not (Bullet made a compound's contacts with it first), else the
        // broadphase's (the older proxy first).
        bool ReportedSwapped(const btPersistentManifold& manifold)
        {
            // The answer says whether the manifold's second body should be reported first. It only
            // picks the order of a pair met for the first time; RunReports keeps the stored order
            // for a known pair.
            const btCollisionObject* first = manifold.getBody0();
            const btCollisionObject* second = manifold.getBody1();
            const bool firstCarried = CarriedCompound(first);
            const bool secondCarried = CarriedCompound(second);
            // With one carrier, that one goes first: if it is the second body the pair is swapped,
            // if it is the first body it is not.
            if (firstCarried != secondCarried)
                return secondCarried;
            const btBroadphaseProxy* firstProxy = first->getBroadphaseHandle();
            const btBroadphaseProxy* secondProxy = second->getBroadphaseHandle();
            // A smaller id means an older proxy, so ids 7 and 3 are swapped and 3 and 7 are not.
            // If either proxy is missing, the manifold's own order stands.
            return firstProxy != nullptr && secondProxy != nullptr && firstProxy->m_uniqueId > secondProxy->m_uniqueId;
        }

        // Called for each contact point between a trigger and another shape, so often several
        // times a step for one pair; lastStep lets only the first call of a step report.
        // scene.triggerReport must not be null.
        void NoteTrigger(Scene& scene, Shape* trigger, Shape* other)
        {
            const Detail::PairKey key(trigger, other);
            auto it = scene.triggerPairs.find(key);
            if (it != scene.triggerPairs.end())
            {
                if (it->second.lastStep == scene.stepIndex)
                    return;
                // An entry can be older than the previous step, because steps run without a
                // trigger report advance stepIndex but neither stamp nor erase entries. Last noted
                // in step 7 and met again in step 9, the pair enters anew; met in step 8, it
                // stays.
                const bool entered = it->second.lastStep != scene.stepIndex - 1;
                it->second.lastStep = scene.stepIndex;
                const uint32_t status = (entered ? kShapeTriggerOnEnter : kShapeTriggerOnStay) & trigger->description.flags;
                if (status != 0)
                    scene.triggerReport->OnTrigger(trigger, other, status);
                return;
            }
            // The pair is stored even if the trigger did not ask for enter events, since stay and
            // leave events are worked out from this entry. The serial later puts the leave events
            // in order of entry.
            scene.triggerPairs.emplace(key, Scene::TriggerPair{ trigger, other, scene.stepIndex, scene.pairSerial++ });
            if ((trigger->description.flags & kShapeTriggerOnEnter) != 0)
                scene.triggerReport->OnTrigger(trigger, other, kShapeTriggerOnEnter);
        }

        // The points of one pair's manifolds that are contacts (not trigger overlaps), with the
        // forces the solver applied.
        void CollectPoints(Scene& scene, const Scene::TouchedManifold* begin, const Scene::TouchedManifold* end, float seconds, ContactPair& pair)
        {
            // The buffer is shared by all pairs of the scene and refilled here, so the points
            // handed out for one pair last only until the next call.
            scene.reportPoints.clear();
            // Bullet stores impulses; dividing by the step's length gives forces. An impulse of
            // 0.5 over 0.02 seconds is a force of 25. A step of zero length gives zero forces
            // instead of a division by zero.
            const float inverseTime = seconds > 0.0f ? 1.0f / seconds : 0.0f;
            btVector3 normalForce(0.0f, 0.0f, 0.0f);
            btVector3 frictionForce(0.0f, 0.0f, 0.0f);
            for (const Scene::TouchedManifold* touched = begin; touched != end; ++touched)
            {
                const btPersistentManifold& manifold = *touched->manifold;
                const btCollisionObject* body0 = manifold.getBody0();
                const btCollisionObject* body1 = manifold.getBody1();
                const Actor& a = *Detail::ActorOf(body0);
                const Actor& b = *Detail::ActorOf(body1);
                // Decided for each manifold against pair.actors[0], which the caller must have
                // set: the reported order may come from an earlier step and need not match this
                // manifold's bodies.
                const bool swapped = &a != pair.actors[0];
                // If neither actor has triggers and both objects respond to contacts, no point
                // needs the trigger test below. RunReports uses the same condition when it gathers
                // manifolds.
                const bool sortPoints = a.hasTriggers || b.hasTriggers || !body0->hasContactResponse() || !body1->hasContactResponse();
                // The points of a manifold mostly share their parts: each part's shape is looked
                // up when it changes.
                int part0 = 0;
                int part1 = 0;
                Shape* sa = nullptr;
                Shape* sb = nullptr;
                for (int i = 0; i < manifold.getNumContacts(); i++)
                {
                    const btManifoldPoint& point = manifold.getContactPoint(i);
                    // The test for the first point is needed: part0 starts at 0, which may also be
                    // the first point's index, and sa would then stay null and the point be
                    // dropped.
                    if (i == 0 || point.m_index0 != part0)
                        sa = Detail::ShapeOfPart(body0, part0 = point.m_index0);
                    if (i == 0 || point.m_index1 != part1)
                        sb = Detail::ShapeOfPart(body1, part1 = point.m_index1);
                    if (sa == nullptr || sb == nullptr || (sortPoints && (IsTrigger(*sa) || IsTrigger(*sb))))
                        continue;
                    // Bullet's normal points from its second body towards its first. Flipping it
                    // along with the shapes keeps it pointing towards shapes[0], and makes the
                    // summed forces those acting on actors[0].
                    const float sign = swapped ? -1.0f : 1.0f;
                    // Written in place: a copy from the stack read back what was just stored in
                    // pieces, and waited for each piece.
                    scene.reportPoints.emplace_back();
                    ContactPoint& contact = scene.reportPoints.back();
                    contact.shapes[0] = swapped ? sb : sa;
                    contact.shapes[1] = swapped ? sa : sb;
                    // The position is the one on Bullet's second body whether or not the pair is
                    // swapped; the sign applies only to the normal and the forces.
                    contact.point = Detail::FromBullet(point.getPositionWorldOnB());
                    contact.normal = Detail::FromBullet(point.m_normalWorldOnB * sign);
                    // Negative when the shapes overlap, positive when there is still a gap.
                    contact.separation = point.getDistance();
                    normalForce += point.m_normalWorldOnB * (sign * point.m_appliedImpulse * inverseTime);
                    frictionForce += (point.m_lateralFrictionDir1 * point.m_appliedImpulseLateral1 + point.m_lateralFrictionDir2 * point.m_appliedImpulseLateral2) *
                                     (sign * inverseTime);
                }
            }
            pair.sumNormalForce = Detail::FromBullet(normalForce);
            pair.sumFrictionForce = Detail::FromBullet(frictionForce);
            // Taken after the loop, because adding points may move the buffer.
            pair.points = scene.reportPoints.data();
            pair.pointCount = (int)scene.reportPoints.size();
        }

        // What CollectPoints reads of a manifold it comes to a few pairs later: its points and
        // its compounds' first children (the objects' own shapes were asked for when the
        // manifolds were gathered). Bullet's solver has evicted them since it wrote them.
        // Inlined by force: GCC takes a function that only prefetches for one without effects
        // and drops its calls.
        __attribute__((always_inline)) inline void PrefetchManifold(const btPersistentManifold& manifold)
        {
            // Covers the manifold's whole point array, used or not, at one prefetch per 64 bytes.
            const char* points = reinterpret_cast<const char*>(&manifold.getContactPoint(0));
            for (size_t offset = 0; offset < MANIFOLD_CACHE_SIZE * sizeof(btManifoldPoint); offset += 64)
                __builtin_prefetch(points + offset);
            for (const btCollisionObject* object : { manifold.getBody0(), manifold.getBody1() })
            {
                const btCollisionShape* shape = object->getCollisionShape();
                if (shape != nullptr && shape->isCompound())
                {
                    const btCompoundShape* compound = static_cast<const btCompoundShape*>(shape);
                    if (compound->getNumChildShapes() > 0)
                        __builtin_prefetch(compound->getChildShape(0));
                }
            }
        }

        bool OrderLess(const Scene::TouchedManifold& a, const Scene::TouchedManifold& b)
        {
            // Compares nothing but the order, so the stable sort leaves the manifolds of one pair
            // as they were gathered.
            return a.order < b.order;
        }

        // Each pair's manifolds together, the pairs in the order of their first manifold.
        void GroupByPair(Scene& scene)
        {
            Detail::Vector<Scene::TouchedManifold>& touched = scene.touchedManifolds;
            const size_t count = touched.size();
            // The table is a power of two at least twice the manifold count, so it always has an
            // empty slot to end a probe. shift is 64 less the size's bit count: for 20 manifolds
            // the size goes 16, 32, 64 and shift 60, 59, 58, which leaves 6 bits, slots 0 to 63.
            size_t size = 16;
            int shift = 64 - 4;
            while (size < 2 * count)
            {
                size *= 2;
                shift--;
            }
            Detail::Vector<uint32_t>& slots = scene.firstManifoldSlots;
            // Zero marks an empty slot, so slots hold a manifold's index plus one.
            slots.assign(size, 0u);
            bool ordered = true;
            for (size_t i = 0; i < count; i++)
            {
                Scene::TouchedManifold& manifold = touched[i];
                // The multiplication spreads the hash into the high bits, and the shift keeps just
                // enough of them to index the table. Collisions move on to the next slot, wrapping
                // at the end. The keys are compared through touched, which must not be reordered
                // until this loop is done.
                size_t slot = (Detail::PairKeyHash()(manifold.key) * 0x9E3779B97F4A7C15ull) >> shift;
                while (slots[slot] != 0 && !(touched[slots[slot] - 1].key == manifold.key))
                    slot = (slot + 1) & (size - 1);
                if (slots[slot] == 0)
                    slots[slot] = (uint32_t)i + 1;
                // The order is the index of the pair's first manifold. Keys A, B, A, C get 0, 1,
                // 0, 3; the third differs from its index 2, so a sort is needed and yields A, A,
                // B, C.
                manifold.order = slots[slot] - 1;
                ordered = ordered && manifold.order == i;
            }
            // Pairs of one manifold each stand in order already.
            if (!ordered)
                std::stable_sort(touched.begin(), touched.end(), &OrderLess);
        }
    }

    namespace Detail
    {
        // Runs in three stages: gather the manifolds and note trigger overlaps, report contact
        // pairs, then report triggers left. seconds is the length of the step just simulated and
        // serves only to turn impulses into forces.
        void RunReports(Scene& scene, float seconds)
        {
            // With no report set, stepIndex stands still too, so stored pairs do not age and carry
            // on where they were once a report is set again.
            if (scene.contactReport == nullptr && scene.triggerReport == nullptr)
                return;
            // Must come before anything is stamped: a lastStep equal to stepIndex is what marks a
            // pair as seen in this step.
            scene.stepIndex++;
            scene.touchedManifolds.clear();
            btCollisionDispatcher& dispatcher = *scene.dispatcher;
            const int manifoldCount = dispatcher.getNumManifolds();
            for (int m = 0; m < manifoldCount; m++)
            {
                btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
                // A manifold can outlive its points. A pair left with only empty manifolds counts
                // as no longer touching. The distance of a point is not looked at, so one with a
                // small gap still counts.
                if (manifold->getNumContacts() == 0)
                    continue;
                Actor* a = ActorOf(manifold->getBody0());
                Actor* b = ActorOf(manifold->getBody1());
                if (a == nullptr || b == nullptr)
                    continue;
                // Without triggers and with both objects responding, any point is a real contact,
                // so the loop over the points is skipped and the manifold counts as touching at
                // once.
                const bool sortPoints = a->hasTriggers || b->hasTriggers || !manifold->getBody0()->hasContactResponse() || !manifold->getBody1()->hasContactResponse();
                bool touching = !sortPoints;
                for (int i = 0; sortPoints && i < manifold->getNumContacts(); i++)
                {
                    const btManifoldPoint& point = manifold->getContactPoint(i);
                    Shape* sa = ShapeOfPart(manifold->getBody0(), point.m_index0);
                    Shape* sb = ShapeOfPart(manifold->getBody1(), point.m_index1);
                    // Two triggers overlapping are neither a contact nor a trigger event. Past
                    // this test, at most one of the two shapes is a trigger.
                    if (sa == nullptr || sb == nullptr || (IsTrigger(*sa) && IsTrigger(*sb)))
                        continue;
                    if (IsTrigger(*sa) || IsTrigger(*sb))
                    {
                        if (scene.triggerReport != nullptr)
                            NoteTrigger(scene, IsTrigger(*sa) ? sa : sb, IsTrigger(*sa) ? sb : sa);
                    }
                    else
                        touching = true;
                }
                // A pair of groups without flags is not tracked at all; if flags are set while the
                // actors already touch, the next step reports a start. The table is read here in
                // the manifold's order and later in the reported order, so both entries for two
                // groups need to agree.
                if (touching && scene.contactReport != nullptr && scene.actorPairFlags[a->group][b->group] != 0)
                {
                    const PairKey key(a, b);
                    scene.touchedManifolds.push_back(Scene::TouchedManifold{ key, manifold, 0 });
                    // The lookup of this key comes in the second loop, after all manifolds are
                    // gathered, which gives the prefetched memory time to arrive.
                    scene.touchingPairs.Prefetch(key);
                    __builtin_prefetch(manifold->getBody0()->getCollisionShape());
                    __builtin_prefetch(manifold->getBody1()->getCollisionShape());
                }
            }

            if (scene.contactReport != nullptr)
            {
                // The loop below takes a run of equal keys as one pair. Ungrouped, a pair with
                // scattered manifolds would be reported and counted more than once.
                GroupByPair(scene);
                const Scene::TouchedManifold* all = scene.touchedManifolds.data();
                const size_t count = scene.touchedManifolds.size();
                scene.touchingPairsSeen = 0;
                const size_t kPrefetchAhead = 4;
                for (size_t i = 0; i < kPrefetchAhead && i < count; i++)
                    PrefetchManifold(*all[i].manifold);
                for (size_t begin = 0, end = 0; begin < count; begin = end)
                {
                    // Only one manifold is prefetched per pair, so a pair with several leaves
                    // gaps: if it spans 0 to 2, then 4 and next 7 are fetched, but not 5 and 6.
                    // That costs time, not correctness.
                    if (begin + kPrefetchAhead < count)
                        PrefetchManifold(*all[begin + kPrefetchAhead].manifold);
                    end = begin + 1;
                    while (end < count && all[end].key == all[begin].key)
                        end++;
                    Actor* a = ActorOf(all[begin].manifold->getBody0());
                    Actor* b = ActorOf(all[begin].manifold->getBody1());
                    if (ReportedSwapped(*all[begin].manifold))
                        std::swap(a, b);
                    Scene::TouchingPair* touching = scene.touchingPairs.Find(all[begin].key);
                    const bool wasTouching = touching != nullptr;
                    scene.touchingPairsSeen++;
                    if (wasTouching)
                    {
                        // The order stored at the first touch replaces the one just worked out, so
                        // start, touch and end events name the two actors the same way round.
                        touching->lastStep = scene.stepIndex;
                        a = touching->first;
                        b = touching->second;
                    }
                    else
                        scene.touchingPairs.Add(all[begin].key, Scene::TouchingPair{ scene.stepIndex, scene.pairSerial++, a, b });
                    // A new pair can get start and touch in a single call; a known one gets touch
                    // alone. A pair whose flags ask only for the end stays tracked but skips the
                    // work of collecting points.
                    const uint32_t events = ((wasTouching ? 0u : (uint32_t)kNotifyOnStartTouch) | kNotifyOnTouch) & scene.actorPairFlags[a->group][b->group];
                    if (events == 0)
                        continue;
                    ContactPair pair;
                    pair.actors[0] = a;
                    pair.actors[1] = b;
                    CollectPoints(scene, all + begin, all + end, seconds, pair);
                    scene.contactReport->OnContactNotify(pair, events);
                }
                // Each pair is seen once a step: when all were, none ended.
                Detail::Vector<Scene::TouchingPair> ended;
                // Every pair seen is in the table, so the counts differ only if a stored pair was
                // missed. With 5 stored, 4 of them seen again and 1 new, 5 were seen but 6 are
                // stored, and the table is searched.
                if (scene.touchingPairsSeen != scene.touchingPairs.Size())
                {
                    scene.touchingPairs.EraseIf([&](const PairKey&, const Scene::TouchingPair& pair) {
                        if (pair.lastStep == scene.stepIndex)
                            return false;
                        ended.push_back(pair);
                        return true;
                    });
                }
                // The table's own order means nothing to the receiver; by serial, the ends are
                // told in the order the touches began.
                std::sort(ended.begin(), ended.end(), [](const Scene::TouchingPair& x, const Scene::TouchingPair& y) { return x.serial < y.serial; });
                for (const Scene::TouchingPair& left : ended)
                {
                    // The stored actors are read here after their last contact, so an actor must
                    // not be freed while an entry still names it. The flags are those of now, not
                    // those at the first touch.
                    if ((scene.actorPairFlags[left.first->group][left.second->group] & kNotifyOnEndTouch) == 0)
                        continue;
                    ContactPair pair = { { left.first, left.second }, Vector3f(), Vector3f(), nullptr, 0 };
                    scene.contactReport->OnContactNotify(pair, kNotifyOnEndTouch);
                }
            }

            if (scene.triggerReport != nullptr)
            {
                // Left pairs are copied out and erased first and reported afterwards, so the
                // report is not called in the middle of the walk over triggerPairs.
                Detail::Vector<Scene::TriggerPair> left;
                for (auto it = scene.triggerPairs.begin(); it != scene.triggerPairs.end();)
                {
                    if (it->second.lastStep == scene.stepIndex)
                    {
                        ++it;
                        continue;
                    }
                    left.push_back(it->second);
                    it = scene.triggerPairs.erase(it);
                }
                // As with ended contacts, the serial gives the order in which the pairs were first
                // noted.
                std::sort(left.begin(), left.end(), [](const Scene::TriggerPair& x, const Scene::TriggerPair& y) { return x.serial < y.serial; });
                for (const Scene::TriggerPair& pair : left)
                {
                    // Pairs whose trigger does not ask for leave events are still erased above, so
                    // a later overlap counts as a new entry.
                    if ((pair.trigger->description.flags & kShapeTriggerOnLeave) != 0)
                        scene.triggerReport->OnTrigger(pair.trigger, pair.other, kShapeTriggerOnLeave);
                }
            }
        }
    }
}
