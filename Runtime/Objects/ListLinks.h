// The links of an intrusive circular list, for a node type that derives from ListLinks<Node>.
// A list's head is a node linked to itself; a node whose links are null is in no list.
#pragma once

template<class Node>
struct ListLinks
{
    Node* previous = nullptr;
    Node* next = nullptr;

    bool IsInList() const { return previous != nullptr; }

    // Makes this node the head of an empty list.
    void MakeEmptyHead()
    {
        previous = static_cast<Node*>(this);
        next = static_cast<Node*>(this);
    }
    bool IsEmptyHead() const { return next == this; }
    // Unlinks every member of the list this node heads, so none touches the head later.
    void UnlinkMembers()
    {
        while (next != this)
            next->RemoveFromList();
    }

    // Unlinks from whatever list holds it; an unlinked node is left alone.
    void RemoveFromList()
    {
        if (previous == nullptr)
            return;
        previous->next = next;
        next->previous = previous;
        previous = nullptr;
        next = nullptr;
    }

    // Unlinks from where it is, then links in front of the position (at a list's end when the
    // position is the list's head).
    void InsertBefore(Node& position)
    {
        RemoveFromList();
        previous = position.previous;
        next = &position;
        previous->next = static_cast<Node*>(this);
        position.previous = static_cast<Node*>(this);
    }
};
