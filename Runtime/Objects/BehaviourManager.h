// The four update lists of enabled behaviours, each ordered by execution order and ticked by
// the player loop. Behaviours may join, leave and destroy one another during a tick.
#pragma once

#include <map>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Objects/ListLinks.h"

class Behaviour;

// Intrusive list link owned by the behaviour, one per list it joins.
struct BehaviourListNode : ListLinks<BehaviourListNode>
{
    Behaviour* owner;

    explicit BehaviourListNode(Behaviour* behaviour = nullptr)
        : owner(behaviour) {}
    // A behaviour that goes away while still listed must not leave its node behind.
    ~BehaviourListNode() { RemoveFromList(); }
    BehaviourListNode(const BehaviourListNode&) = delete;
    BehaviourListNode& operator=(const BehaviourListNode&) = delete;
};

class BaseBehaviourManager
{
public:
    BaseBehaviourManager();
    virtual ~BaseBehaviourManager();

    // At the end of the pending list of the execution order's bucket: updated from the next tick.
    void AddBehaviour(BehaviourListNode& node, int executionOrder);
    static void RemoveBehaviour(BehaviourListNode& node);
    // Every bucket's pending behaviours join the end of its active list.
    void IntegrateLists();
    virtual void Update() = 0;

protected:
    // Operation is the behaviour's member the manager calls on each behaviour.
    template<void (Behaviour::*Operation)()>
    void CommonUpdate();

private:
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;

    struct Lists
    {
        BehaviourListNode* active;
        BehaviourListNode* pending;
    };
    using Buckets = std::map<int, Lists, std::less<int>, stl_allocator<std::pair<const int, Lists>, kMemBaseObject>>;
    Buckets m_Lists;
};

class BehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

class FixedBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

class LateBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// A second Update list, ticked later in the frame.
class UpdateManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// Made and unmade by the Behaviour class's start-up and clean-up callbacks.
void CreateBehaviourManagers();
void DestroyBehaviourManagers();
BehaviourManager& GetBehaviourManager();
FixedBehaviourManager& GetFixedBehaviourManager();
LateBehaviourManager& GetLateBehaviourManager();
UpdateManager& GetUpdateManager();
