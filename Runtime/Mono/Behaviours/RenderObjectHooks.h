// The camera registry's list of behaviours that receive "OnRenderObject": a behaviour whose
// class has the method joins it with its managers and leaves it with them. The camera area
// fills the table at start-up; without it nothing is listed.
#pragma once

class MonoBehaviour;

struct RenderObjectHooks
{
    void (*add)(MonoBehaviour& behaviour);
    void (*remove)(MonoBehaviour& behaviour);
};

RenderObjectHooks& GetRenderObjectHooks();
