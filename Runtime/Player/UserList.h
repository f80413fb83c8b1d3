// Two-way bookkeeping between an asset and the objects that use it, so that either side can
// unlink the other and the asset can notify its users. A list links to lists both ways; a node
// is an object's one-way membership in one list.
#pragma once

#include <cstdint>
#include "Runtime/Core/Utility/dynamic_array.h"

class MessageIdentifier;
class Object;
class UserList;

// Both kinds of peer begin with their target, so a notification reaches it through either.
struct UserListPeer
{
    explicit UserListPeer(Object* target_)
        : target(target_) {}
    Object* target;
};

class UserListNode : public UserListPeer
{
public:
    explicit UserListNode(Object* target)
        : UserListPeer(target)
        , m_List(nullptr)
        , m_Index(-1) {}
    ~UserListNode() { Clear(); }
    UserListNode(const UserListNode&) = delete;
    UserListNode& operator=(const UserListNode&) = delete;

    // Unlinks first, then joins the list (null only unlinks).
    void SetTarget(UserList* list);
    void Clear();
    bool IsConnected() const { return m_List != nullptr; }
    UserList* GetList() const { return m_List; }
    int GetIndex() const { return m_Index; }

private:
    friend class UserList;
    UserList* m_List;
    int32_t m_Index;
};

class UserList : public UserListPeer
{
public:
    // index in peer is -1 when the peer is a node.
    struct Entry
    {
        UserListPeer* other;
        int32_t indexInOther;
    };

    explicit UserList(Object* target, MemoryLabel label = kMemBaseObject)
        : UserListPeer(target)
        , m_Users(label) {}
    ~UserList() { Clear(); }
    UserList(const UserList&) = delete;
    UserList& operator=(const UserList&) = delete;

    void AddUser(UserList& other);
    void RemoveIndex(int index);
    void Clear();
    // Each peer's target, from the last entry to the first; receivers may unlink entries.
    void SendMessage(const MessageIdentifier& message);
    void Reserve(size_t count) { m_Users.reserve(count); }

    size_t GetSize() const { return m_Users.size(); }
    const Entry& GetEntry(int index) const { return m_Users[index]; }

private:
    friend class UserListNode;
    dynamic_array<Entry> m_Users;
};
