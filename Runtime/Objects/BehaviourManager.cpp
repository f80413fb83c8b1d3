#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/Behaviour.h"

namespace
{
    BehaviourManager* gBehaviourManager = nullptr;
    FixedBehaviourManager* gFixedBehaviourManager = nullptr;
    LateBehaviourManager* gLateBehaviourManager = nullptr;
    UpdateManager* gUpdateManager = nullptr;

    BehaviourListNode* NewHead()
    {
        BehaviourListNode* head = DUROZ_NEW(BehaviourListNode, kMemBaseObject)();
        head->MakeEmptyHead();
        return head;
    }

    // Moves every node of the source, in order, to the end of the destination.
    void SpliceAtEnd(BehaviourListNode& destination, BehaviourListNode& source)
    {
        if (source.IsEmptyHead())
            return;
        BehaviourListNode* first = source.next;
        BehaviourListNode* last = source.previous;
        BehaviourListNode* tail = destination.previous;
        tail->next = first;
        first->previous = tail;
        last->next = &destination;
        destination.previous = last;
        source.MakeEmptyHead();
    }

    void ClearAndDeleteHead(BehaviourListNode* head)
    {
        head->UnlinkMembers();
        DUROZ_DELETE(head, kMemBaseObject);
    }
}

BaseBehaviourManager::BaseBehaviourManager()
{
}

BaseBehaviourManager::~BaseBehaviourManager()
{
    for (Buckets::iterator i = m_Lists.begin(); i != m_Lists.end(); ++i)
    {
        ClearAndDeleteHead(i->second.active);
        ClearAndDeleteHead(i->second.pending);
    }
    m_Lists.clear();
}

void BaseBehaviourManager::AddBehaviour(BehaviourListNode& node, int executionOrder)
{
    Buckets::iterator bucket = m_Lists.find(executionOrder);
    if (bucket == m_Lists.end())
    {
        Lists lists = { NewHead(), NewHead() };
        bucket = m_Lists.insert(Buckets::value_type(executionOrder, lists)).first;
    }
    node.InsertBefore(*bucket->second.pending);
}

void BaseBehaviourManager::RemoveBehaviour(BehaviourListNode& node)
{
    node.RemoveFromList();
}

void BaseBehaviourManager::IntegrateLists()
{
    for (Buckets::iterator i = m_Lists.begin(); i != m_Lists.end(); ++i)
        SpliceAtEnd(*i->second.active, *i->second.pending);
}

template<void (Behaviour::*Operation)()>
void BaseBehaviourManager::CommonUpdate()
{
    IntegrateLists();
    for (Buckets::iterator i = m_Lists.begin(); i != m_Lists.end(); ++i)
    {
        BehaviourListNode& active = *i->second.active;
        // Nodes not yet visited wait here; whoever leaves the lists meanwhile is skipped.
        BehaviourListNode visiting;
        visiting.MakeEmptyHead();
        SpliceAtEnd(visiting, active);
        while (!visiting.IsEmptyHead())
        {
            BehaviourListNode* node = visiting.next;
            node->InsertBefore(active);
            (node->owner->*Operation)();
        }
    }
}

void BehaviourManager::Update()
{
    CommonUpdate<&Behaviour::Update>();
}

void FixedBehaviourManager::Update()
{
    CommonUpdate<&Behaviour::FixedUpdate>();
}

void LateBehaviourManager::Update()
{
    CommonUpdate<&Behaviour::LateUpdate>();
}

void UpdateManager::Update()
{
    CommonUpdate<&Behaviour::Update>();
}

void CreateBehaviourManagers()
{
    if (gBehaviourManager != nullptr)
        return;
    gBehaviourManager = DUROZ_NEW(BehaviourManager, kMemBaseObject)();
    gFixedBehaviourManager = DUROZ_NEW(FixedBehaviourManager, kMemBaseObject)();
    gLateBehaviourManager = DUROZ_NEW(LateBehaviourManager, kMemBaseObject)();
    gUpdateManager = DUROZ_NEW(UpdateManager, kMemBaseObject)();
}

void DestroyBehaviourManagers()
{
    DUROZ_DELETE(gBehaviourManager, kMemBaseObject);
    gBehaviourManager = nullptr;
    DUROZ_DELETE(gFixedBehaviourManager, kMemBaseObject);
    gFixedBehaviourManager = nullptr;
    DUROZ_DELETE(gLateBehaviourManager, kMemBaseObject);
    gLateBehaviourManager = nullptr;
    DUROZ_DELETE(gUpdateManager, kMemBaseObject);
    gUpdateManager = nullptr;
}

BehaviourManager& GetBehaviourManager()
{
    return *gBehaviourManager;
}

FixedBehaviourManager& GetFixedBehaviourManager()
{
    return *gFixedBehaviourManager;
}

LateBehaviourManager& GetLateBehaviourManager()
{
    return *gLateBehaviourManager;
}

UpdateManager& GetUpdateManager()
{
    return *gUpdateManager;
}
