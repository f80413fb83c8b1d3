#include "Runtime/Player/UserList.h"

#include <algorithm>
#include "Runtime/Objects/MessageHandler.h"

void UserList::AddUser(UserList& other)
{
    const int32_t mine = (int32_t)m_Users.size();
    const int32_t theirs = (int32_t)other.m_Users.size();
    m_Users.push_back(Entry{ &other, theirs });
    other.m_Users.push_back(Entry{ this, mine });
}

void UserList::RemoveIndex(int index)
{
    if (index < 0 || index >= (int)m_Users.size())
        return;
    const int last = (int)m_Users.size() - 1;
    if (index != last)
    {
        const Entry moved = m_Users[last];
        m_Users[index] = moved;
        if (moved.indexInOther == -1)
            static_cast<UserListNode*>(moved.other)->m_Index = index;
        else
            static_cast<UserList*>(moved.other)->m_Users[moved.indexInOther].indexInOther = index;
    }
    m_Users.pop_back();
}

void UserList::Clear()
{
    for (size_t i = 0; i < m_Users.size(); i++)
    {
        const Entry entry = m_Users[i];
        if (entry.indexInOther == -1)
        {
            UserListNode* node = static_cast<UserListNode*>(entry.other);
            node->m_List = nullptr;
            node->m_Index = -1;
        }
        else
        {
            static_cast<UserList*>(entry.other)->RemoveIndex(entry.indexInOther);
        }
    }
    m_Users.clear();
}

void UserList::SendMessage(const MessageIdentifier& message)
{
    size_t remaining = m_Users.size();
    while (remaining > 0)
    {
        MessageData data;
        SendMessageToObject(m_Users[remaining - 1].other->target, message, data);
        remaining = std::min<size_t>(m_Users.size(), remaining - 1);
    }
}

void UserListNode::SetTarget(UserList* list)
{
    Clear();
    if (list == nullptr)
        return;
    m_List = list;
    m_Index = (int32_t)list->m_Users.size();
    list->m_Users.push_back(UserList::Entry{ this, -1 });
}

void UserListNode::Clear()
{
    if (m_List != nullptr)
        m_List->RemoveIndex(m_Index);
    m_List = nullptr;
    m_Index = -1;
}
